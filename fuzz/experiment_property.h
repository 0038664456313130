#pragma once
// The property the experiment file's fuzzer checks, shared by its entry point
// and the test that replays its checked-in corpus.
//
// An input is an experiment file, then optionally a line "%%set" followed by
// --set values (KEY=VALUE, one a line), then optionally a line "%%pattern"
// followed by the text of the pattern file "pattern.csv" beside the experiment
// file. They are read as kelvane-batch reads them: the file, each --set in
// order, then the checks across keys. The reading either refuses, with an
// ExperimentError of one line, or gives an experiment whose text
// (ExperimentToToml) reads back to the same experiment and is written again to
// the same text: a manifest holds that text, and a repeat reads it.

#include <cstdint>
#include <span>
#include <string>

namespace kelvane::fuzz {

// "" when the property holds, else what broke it.
std::string CheckExperimentProperty(std::span<const std::uint8_t> data);

}  // namespace kelvane::fuzz
