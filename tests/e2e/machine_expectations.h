// What both programs must say of a machine of the table, worked out from what it was set up to
// hold: the rows the dialog shows and its line on standard output, each row's line as the text
// that hands the result on gives it (label, mark, sentence and what the check looked at), and
// each row as the console program's JSON gives it.
#pragma once

#include "e2e/machines.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

struct MachineExpectations {
    std::vector<ListRow> rows;
    // The bytes of the dialog's standard output.
    std::string output;
    // Without their line ends.
    std::vector<std::wstring> rowLines;
    std::string firewallLine;
    // Each row's object, its fields in the order written.
    std::vector<nlohmann::ordered_json> rowObjects;
};

// Asked while the machine is arranged: the paths it names are the prefix's own then.
[[nodiscard]] MachineExpectations ExpectationsOf(const Machine& machine,
                                                 const ArrangedMachine& arranged);
