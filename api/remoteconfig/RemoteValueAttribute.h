// RemoteValueAttribute and the binding of members to remote keys. C++ has no attributes, so
// a component that wants remote values implements IRemoteValueTarget and lists its members:
//
//   void RemoteValues(RemoteValueBinder& b) override {
//     b.Field(RemoteValueAttribute("level_to_rate"), LevelToRate);
//     b.Property(RemoteValueAttribute("speed"), [this] { return Speed(); }, [this](float v) { SetSpeed(v); });
//   }
//
// then hands itself to RemoteConfigManager::Bind. Members are bool, int, float or text.
#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace API::RemoteConfig {

class RemoteValueAttribute {
 public:
  explicit RemoteValueAttribute(std::string key) : key(std::move(key)) {}
  const std::string& Key() const { return key; }

 private:
  std::string key;
};

// A value of one of the kinds a member can have.
using RemoteValue = std::variant<bool, int, float, std::string>;

// One bound member: reads and writes it as a RemoteValue of its own kind.
struct RemoteMember {
  RemoteValueAttribute attribute;
  bool isProperty = false;
  std::function<RemoteValue()> get;
  std::function<void(const RemoteValue&)> set;
};

class RemoteValueBinder {
 public:
  template <class T>
  void Field(RemoteValueAttribute attribute, T& member) {
    static_assert(IsRemoteKind<T>, "remote members are bool, int, float or std::string");
    T* p = &member;
    fields.push_back({std::move(attribute), false, [p] { return RemoteValue(*p); },
                      [p](const RemoteValue& v) {
                        if (auto* t = std::get_if<T>(&v)) *p = *t;
                      }});
  }
  template <class T>
  void Property(RemoteValueAttribute attribute, std::function<T()> get, std::function<void(T)> set) {
    static_assert(IsRemoteKind<T>, "remote members are bool, int, float or std::string");
    properties.push_back({std::move(attribute), true, [get] { return RemoteValue(get()); },
                          [set](const RemoteValue& v) {
                            if (auto* t = std::get_if<T>(&v)) set(*t);
                          }});
  }

  // Fields first, then properties, each in the order listed.
  std::vector<RemoteMember> Members() const {
    std::vector<RemoteMember> all = fields;
    all.insert(all.end(), properties.begin(), properties.end());
    return all;
  }

 private:
  template <class T>
  static constexpr bool IsRemoteKind = std::is_same_v<T, bool> || std::is_same_v<T, int> ||
                                       std::is_same_v<T, float> || std::is_same_v<T, std::string>;
  std::vector<RemoteMember> fields;
  std::vector<RemoteMember> properties;
};

// Implemented by components whose members take remote values.
class IRemoteValueTarget {
 public:
  virtual ~IRemoteValueTarget() = default;
  virtual void RemoteValues(RemoteValueBinder& binder) = 0;
};

}  // namespace API::RemoteConfig
