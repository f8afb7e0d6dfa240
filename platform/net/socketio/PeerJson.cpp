// The nesting limit's message and the linear tree reader for peer JSON.
#include "platform/net/socketio/PeerJson.h"

#include <string>
#include <utility>
#include <vector>

namespace Quorvix::SocketIO {

using Json = nlohmann::ordered_json;

const char* TooDeepMessage() {
  static const std::string message = "JSON nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
  return message.c_str();
}

namespace {

// Builds the tree as the parser reports it. Each open container is the last element of its parent, and a parent
// grows only after its child closed, so the pointers on the stack stay valid.
class TreeBuilder final : public nlohmann::json_sax<Json> {
public:
  TreeBuilder(Json& root, size_t limit) : _root(root), _limit(limit) {}

  bool null() override { return Put(nullptr) != nullptr; }
  bool boolean(bool value) override { return Put(value) != nullptr; }
  bool number_integer(number_integer_t value) override { return Put(value) != nullptr; }
  bool number_unsigned(number_unsigned_t value) override { return Put(value) != nullptr; }
  bool number_float(number_float_t value, const string_t&) override { return Put(value) != nullptr; }
  bool string(string_t& value) override { return Put(std::move(value)) != nullptr; }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override { return Open(Json::object()); }
  bool key(string_t& value) override {
    _key = std::move(value);
    return true;
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(Json::array()); }
  bool end_array() override { return Close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

  bool tooDeep = false;

private:
  Json* Put(Json value) {
    if (_open.empty()) {
      _root = std::move(value);
      return &_root;
    }
    Json& parent = *_open.back();
    if (parent.is_array()) {
      auto& items = *parent.get_ptr<Json::array_t*>();
      items.push_back(std::move(value));
      return &items.back();
    }
    // Appended as it came: the ordered map's own insert searches every key first.
    auto& entries = static_cast<Json::object_t::Container&>(*parent.get_ptr<Json::object_t*>());
    entries.emplace_back(std::move(_key), std::move(value));
    return &entries.back().second;
  }
  bool Open(Json empty) {
    if (_open.size() >= _limit) {
      tooDeep = true;
      return false;
    }
    _open.push_back(Put(std::move(empty)));
    return true;
  }
  bool Close() {
    _open.pop_back();
    return true;
  }

  Json& _root;
  size_t _limit;
  std::vector<Json*> _open;
  std::string _key;
};

}  // namespace

JsonReadResult ReadJsonTree(std::string_view text, Json& out, size_t limit) {
  out = nullptr;
  TreeBuilder builder(out, limit);
  bool ok = Json::sax_parse(text.begin(), text.end(), &builder);
  if (ok) return JsonReadResult::Ok;
  out = nullptr;  // what was built so far is shallow: the builder stopped at the limit
  return builder.tooDeep ? JsonReadResult::TooDeep : JsonReadResult::Syntax;
}

}  // namespace Quorvix::SocketIO
