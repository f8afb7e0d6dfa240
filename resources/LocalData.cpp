// The three stored-setting facades over the engine's preference store.
#include "resources/LocalData.h"

#include "platform/engine/PreferenceStore.h"

namespace localData {

using HalvaneEngine::PreferenceStore;

namespace {
// Turns three scopes of settings into plain keys of one preference store: the key as given, the
// key behind an account, or the key behind an account and a server number. Scoped writes build the
// prefixed key and go through LocalSettingData, so a save follows each of them, while scoped reads
// ask the store directly. The prefixes are read from static fields at every call, so account and
// server have to be set before the first scoped access; changing them redirects later calls and
// leaves stored values under their old keys.
std::string AccountKey(std::string_view key) {
  std::string out = LocalAccountData::account;
  out += ':';
  out += key;
  return out;
}
// Account "bob", serverID 3 and key "gold" give "bob:3:gold". The account is this scope's own
// field, which can differ from LocalAccountData's.
std::string ServerKey(std::string_view key) {
  std::string out = LocalAccountServerData::account;
  out += ':';
  out += std::to_string(LocalAccountServerData::serverID);
  out += ':';
  out += key;
  return out;
}
}  // namespace

// Each setter saves the store after its one value, so a run of writes costs one save per value.
void LocalSettingData::SetFloat(std::string_view _key, float _data) {
  PreferenceStore::SetFloat(_key, _data);
  PreferenceStore::Save();
}
void LocalSettingData::SetInt(std::string_view _key, int32_t _data) {
  PreferenceStore::SetInt(_key, _data);
  PreferenceStore::Save();
}
void LocalSettingData::SetString(std::string_view _key, std::string_view _data) {
  PreferenceStore::SetString(_key, _data);
  PreferenceStore::Save();
}
float LocalSettingData::GetFloat(std::string_view _key) { return PreferenceStore::GetFloat(_key); }
int32_t LocalSettingData::GetInt(std::string_view _key) { return PreferenceStore::GetInt(_key); }
std::string LocalSettingData::GetString(std::string_view _key) { return PreferenceStore::GetString(_key); }
bool LocalSettingData::HasKey(std::string_view _key) { return PreferenceStore::HasKey(_key); }

void LocalAccountData::SetAccount(std::string _account) {
  // The copy has to come first, since the move below leaves _account without a dependable value.
  LocalAccountServerData::account = _account;
  account = std::move(_account);
}
void LocalAccountData::SetFloat(std::string_view _key, float _data) { LocalSettingData::SetFloat(AccountKey(_key), _data); }
void LocalAccountData::SetInt(std::string_view _key, int32_t _data) { LocalSettingData::SetInt(AccountKey(_key), _data); }
void LocalAccountData::SetString(std::string_view _key, std::string_view _data) {
  LocalSettingData::SetString(AccountKey(_key), _data);
}
float LocalAccountData::GetFloat(std::string_view _key) { return PreferenceStore::GetFloat(AccountKey(_key)); }
// Integers of magnitude up to 16777216 come through the float unchanged.
float LocalAccountData::GetInt(std::string_view _key) {
  return static_cast<float>(PreferenceStore::GetInt(AccountKey(_key)));
}
std::string LocalAccountData::GetString(std::string_view _key) { return PreferenceStore::GetString(AccountKey(_key)); }
bool LocalAccountData::HasKey(std::string_view _key) { return PreferenceStore::HasKey(AccountKey(_key)); }

// Leaves LocalAccountData's account alone, but a later LocalAccountData::SetAccount overwrites
// this one.
void LocalAccountServerData::SetAccount(std::string _account) { account = std::move(_account); }
void LocalAccountServerData::SetServer(int32_t _serverID) { serverID = _serverID; }
void LocalAccountServerData::SetFloat(std::string_view _key, float _data) {
  LocalSettingData::SetFloat(ServerKey(_key), _data);
}
void LocalAccountServerData::SetInt(std::string_view _key, int32_t _data) {
  LocalSettingData::SetInt(ServerKey(_key), _data);
}
void LocalAccountServerData::SetString(std::string_view _key, std::string_view _data) {
  LocalSettingData::SetString(ServerKey(_key), _data);
}
float LocalAccountServerData::GetFloat(std::string_view _key) { return PreferenceStore::GetFloat(ServerKey(_key)); }
int32_t LocalAccountServerData::GetInt(std::string_view _key) { return PreferenceStore::GetInt(ServerKey(_key)); }
std::string LocalAccountServerData::GetString(std::string_view _key) {
  return PreferenceStore::GetString(ServerKey(_key));
}
bool LocalAccountServerData::HasKey(std::string_view _key) { return PreferenceStore::HasKey(ServerKey(_key)); }

}  // namespace localData
