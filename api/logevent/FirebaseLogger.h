// FirebaseLogger: the one place game code sends analytics events through. Callers name the
// event at the call; the name is cleaned (runs of anything but letters and digits become one
// "_", then lower case) and the event goes to the analytics sink.
// The engine has no analytics sink yet, so events are appended as JSON lines to
// engine::DataFolder::Get()/"analytics.jsonl" and raised on OnEventSent (tests, debug views).
// Holding events until remote settings arrive comes with the remote settings manager.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Reflect.h"
#include "orvextension/Singleton.h"

namespace API::LogEvent {

// One event parameter: a name and a text or number value, sent unchanged.
struct Parameter {
  std::string name;
  std::variant<std::string, double> value;

  Parameter(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
  Parameter(std::string n, const char* v) : name(std::move(n)), value(std::string(v)) {}
  Parameter(std::string n, double v) : name(std::move(n)), value(v) {}
  Parameter(std::string n, int v) : name(std::move(n)), value(static_cast<double>(v)) {}
};

class FirebaseAnaliticsExtension {
 public:
  static std::string ToFireBaseEvent(std::string_view eventName);
};

class FirebaseLogger : public OrvExtension::Singleton<FirebaseLogger> {
 public:
  ENGINE_COMPONENT(FirebaseLogger)
  void Reflect(engine::FieldVisitor& v) override { v("showLog", showLog); }

  // Static so that records and tests can send without a logger in the scene; the scene's
  // logger (when there is one) decides whether a log line is written.
  static void LogEvent(std::string_view eventName);
  static void LogEvent(std::string_view eventName, const Parameter& param);
  static void LogEvent(std::string_view eventName, const std::vector<Parameter>& params);

  // Every event as sent: cleaned name and parameters in order.
  static inline engine::Event<const std::string&, const std::vector<Parameter>&> OnEventSent;

  bool showLog = true;

 private:
  static void Send(std::string_view logPrefix, std::string_view eventName, const std::vector<Parameter>& params);
};

}  // namespace API::LogEvent
