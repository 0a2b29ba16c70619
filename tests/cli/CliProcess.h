/*
 * Runs the command-line program through the shell and returns its standard output as lines, with
 * its exit status. Callers quote paths with ShellQuote; the rest of the arguments reaches the
 * shell as written, so here-documents and redirections work.
 */
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace kelpmoor::testing {

struct ProcessResult {
    std::vector<std::string> lines;
    // Stays -1 when the pipe cannot be opened; RunCli also sets -1 when the process did not exit
    // normally.
    int exitStatus = -1;
};

inline std::string ShellQuote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        // Nothing can be escaped inside single quotes, so the string is closed, an escaped quote
        // added and the string reopened.
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

// Runs the built kelpmoor-cli with `args` (already quoted where needed), through the cross build's
// emulator when there is one; stdout is captured, stderr is left alone.
inline ProcessResult RunCli(const std::string& args) {
    ProcessResult result;
    const std::string launcher = KELPMOOR_CLI_LAUNCHER;
    const std::string command =
        (launcher.empty() ? "" : launcher + " ") + ShellQuote(KELPMOOR_CLI_EXECUTABLE) + " " + args;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return result;
    }
    std::string text;
    std::array<char, 4096> buffer{};
    size_t n = 0;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        text.append(buffer.data(), n);
    }
    const int status = pclose(pipe);
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        // A last line without a newline is kept, and a final newline adds no empty line.
        result.lines.push_back(text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return result;
}

}  // namespace kelpmoor::testing
