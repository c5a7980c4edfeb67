#pragma once
// PFXTOOL.COM's commands on the sample data, one batch file that either
// emulator runs: the batch lines, and the checks of what it left. The data
// files must equal, byte for byte, what the Linux pfxtool writes from the
// same inputs; the reports are PFXTOOL's own texts, in CR LF.
#include <functional>
#include <string>
#include <vector>

namespace pfxtoolcase {

// The files the batch needs on the drive, by name.
std::vector<std::pair<std::string, std::string>> Inputs();
// The batch file's lines (without "@echo off").
std::vector<std::string> Batch();
// The checks, over the files the batch left: their bytes, and whether one is there.
void Expect(const std::function<std::string(const std::string&)>& get,
            const std::function<bool(const std::string&)>& has);

}  // namespace pfxtoolcase
