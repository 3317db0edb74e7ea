// Batch-file text: the replaceable parameters %0-%9, %% and %NAME%.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hub::pc::command {

// A variable's value by its upper-case name, or nullopt when unset.
using VariableLookup = std::function<std::optional<std::string>(std::string_view)>;

// Expands one batch line: %n is params[n] (empty beyond the list), %% is one
// %, %NAME% the variable NAME (upper-cased; empty when unset). A % that starts
// none of these is dropped.
std::string ExpandBatchLine(std::string_view line, const std::vector<std::string>& params,
                            const VariableLookup& variable);

}  // namespace hub::pc::command
