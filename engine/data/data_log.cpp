/*
 * Hands each line to one process-wide sink, built on first use so it works even during static
 * initialisation, or else to standard error.
 */
#include "engine/data/data_log.h"

#include <iostream>
#include <utility>

namespace engine {
namespace {
DataLogSink& Sink() {
    static DataLogSink sink;
    return sink;
}
}  // namespace

void DataLogError(const std::string& line) {
    if (Sink()) {
        Sink()(line);
        return;
    }
    std::cerr << line << '\n';
}

DataLogSink SetDataLogSink(DataLogSink sink) {
    return std::exchange(Sink(), std::move(sink));
}

}  // namespace engine
