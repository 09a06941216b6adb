// The parameters as a CLAP host sees them: the table's rows, then the
// bypass. Pure functions of the table, for the host's main thread.
#pragma once

#include "params/Parameters.h"

#include "clap/ext/params.h"

#include <optional>

namespace quillmoor::clap
{

/** A row's id is its place in the table, as the DPF-built CLAP numbered
    them: automation saved with it keeps its meaning. The bypass stands far
    beyond the table, so rows added later never take its id. */
constexpr clap_id bypassId = 1000;
constexpr uint32_t numHostParameters = (uint32_t) numParameters + 1;

/** The table row an id names; nothing for the bypass or an unknown id. */
std::optional<Param> rowOf (clap_id) noexcept;

bool isKnownId (clap_id) noexcept;

/** What the host lists at `index`: the rows in the table's order, the bypass last. */
bool describe (uint32_t index, clap_param_info_t&) noexcept;

/** The editor's group a row is shown in, as the host's module path. */
const char* moduleOf (Param) noexcept;

/** A value the host holds as the processor's parameter stores it: onto
    the range, on its interval (as a VST3 host's normalised value lands). */
float snapped (Param, double value) noexcept;

/** Our value text, as the VST3 shows it. */
bool writeText (clap_id, double value, char* display, uint32_t size);

/** A typed text as the VST3 reads it ("1.2k", "-6", "Band-pass"). */
std::optional<double> readText (clap_id, const char* display);

} // namespace quillmoor::clap
