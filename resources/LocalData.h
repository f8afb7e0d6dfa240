// Stored settings of the device, of an account and of an account on one server; every write is saved at once.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace localData {

// Keys as given. Gets of missing keys give 0, 0 and the empty string.
class LocalSettingData {
public:
  static void SetFloat(std::string_view _key, float _data);
  static void SetInt(std::string_view _key, int32_t _data);
  static void SetString(std::string_view _key, std::string_view _data);
  static float GetFloat(std::string_view _key);
  static int32_t GetInt(std::string_view _key);
  static std::string GetString(std::string_view _key);
  static bool HasKey(std::string_view _key);
};

// Keys "<account>:<key>".
class LocalAccountData {
public:
  // Also the account of LocalAccountServerData.
  static void SetAccount(std::string _account);
  static void SetFloat(std::string_view _key, float _data);
  static void SetInt(std::string_view _key, int32_t _data);
  static void SetString(std::string_view _key, std::string_view _data);
  static float GetFloat(std::string_view _key);
  // The stored integer, as a float.
  static float GetInt(std::string_view _key);
  static std::string GetString(std::string_view _key);
  static bool HasKey(std::string_view _key);

  static inline std::string account;
};

// Keys "<account>:<server id>:<key>".
class LocalAccountServerData {
public:
  static void SetAccount(std::string _account);
  static void SetServer(int32_t _serverID);
  static void SetFloat(std::string_view _key, float _data);
  static void SetInt(std::string_view _key, int32_t _data);
  static void SetString(std::string_view _key, std::string_view _data);
  static float GetFloat(std::string_view _key);
  static int32_t GetInt(std::string_view _key);
  static std::string GetString(std::string_view _key);
  static bool HasKey(std::string_view _key);

  static inline std::string account;
  static inline int32_t serverID = 0;
};

}  // namespace localData
