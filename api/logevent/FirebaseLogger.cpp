#include "api/logevent/FirebaseLogger.h"

#include <cctype>
#include <fstream>

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/math/Color.h"
#include "engine/storage/DataFolder.h"
#include "orvextension/OrvLogger.h"

namespace API::LogEvent {

ENGINE_REGISTER_COMPONENT(FirebaseLogger)

std::string FirebaseAnaliticsExtension::ToFireBaseEvent(std::string_view eventName) {
  std::string out;
  out.reserve(eventName.size());
  bool inRun = false;
  for (char c : eventName) {
    const unsigned char u = static_cast<unsigned char>(c);
    const bool keep = (u < 128) && std::isalnum(u);
    if (keep) {
      out.push_back(static_cast<char>(std::tolower(u)));
      inRun = false;
    } else if (!inRun) {
      out.push_back('_');
      inRun = true;
    }
  }
  return out;
}

void FirebaseLogger::LogEvent(std::string_view eventName) { Send("Log firebase event: ", eventName, {}); }

void FirebaseLogger::LogEvent(std::string_view eventName, const Parameter& param) {
  Send("Log firebase event with param: ", eventName, {param});
}

void FirebaseLogger::LogEvent(std::string_view eventName, const std::vector<Parameter>& params) {
  Send("Log firebase event with params: ", eventName, params);
}

void FirebaseLogger::Send(std::string_view logPrefix, std::string_view eventName,
                          const std::vector<Parameter>& params) {
  FirebaseLogger* logger = Ins();
  if (!logger || logger->showLog)
    OrvExtension::OrvLogger::Log(engine::Str("[FirebaseLogger] ", logPrefix, eventName), engine::Color::green());

  const std::string name = FirebaseAnaliticsExtension::ToFireBaseEvent(eventName);
  engine::Json line = engine::Json::object();
  line["event"] = name;
  engine::Json list = engine::Json::array();
  for (const Parameter& p : params) {
    engine::Json entry = engine::Json::object();
    entry["name"] = p.name;
    if (const auto* text = std::get_if<std::string>(&p.value))
      entry["value"] = *text;
    else
      entry["value"] = std::get<double>(p.value);
    list.push_back(std::move(entry));
  }
  line["params"] = std::move(list);

  // Analytics must never stop the game: a file that cannot be written is logged and skipped.
  const auto file = engine::DataFolder::Get() / "analytics.jsonl";
  std::ofstream out(file, std::ios::app);
  if (out)
    out << line.dump() << '\n';
  else
    engine::Log::Warning(engine::Str("[FirebaseLogger] cannot append to ", file.string(), "; event '", name,
                                     "' is not recorded"));
  OnEventSent.Invoke(name, params);
}

}  // namespace API::LogEvent
