#pragma once
// Time from exec of a command on a fresh pseudo-terminal to the shell's prompt on it.
#include <string>
#include <vector>

struct PromptRun {
  bool ok = false;
  double ms = 0;
};

// Runs argv (env entries NAME=value added) in dir until `prompt` shows, then types
// "exit" and waits for the end. The terminal answers the start-up queries as
// xterm does, or (answer false) never.
PromptRun TimeToPrompt(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                       const std::string& dir, const std::string& prompt, bool answer = true);
