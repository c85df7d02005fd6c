#pragma once
// Where the data facilities report a broken file or a refused path. Every
// line goes to the engine's error log, so the player sees it and tests can
// capture it.

#include <functional>
#include <string>

namespace engine {

void DataLogError(const std::string& line);

// Replaces where the lines go (none = standard error); returns the previous sink.
using DataLogSink = std::function<void(const std::string&)>;
DataLogSink SetDataLogSink(DataLogSink sink);

}  // namespace engine
