// Runs a built program as a script would: no shell, in a folder of the test's, standard input
// from /dev/null, and what it printed and how it ended handed back.
#pragma once

#include "file_bytes.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

struct SProgramRun {
    int iExit = -1; // -1 when it did not start or did not exit by itself
    std::string sOut;
    std::string sErr;
};

// Standard output and error go through files beside cDir.
inline SProgramRun RunProgram(std::vector<std::string> cCommand,
                              const std::filesystem::path& cDir) {
    const std::filesystem::path cOut = cDir.parent_path() / (cDir.filename().string() + ".stdout");
    const std::filesystem::path cErr = cDir.parent_path() / (cDir.filename().string() + ".stderr");
    std::vector<char*> cArgv;
    for (std::string& sArg : cCommand)
        cArgv.push_back(sArg.data());
    cArgv.push_back(nullptr);
    posix_spawn_file_actions_t sActions;
    posix_spawn_file_actions_init(&sActions);
    posix_spawn_file_actions_addopen(&sActions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&sActions, 1, cOut.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&sActions, 2, cErr.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addchdir_np(&sActions, cDir.c_str());
    SProgramRun sRun;
    pid_t iPid = -1;
    const int iSpawned = posix_spawn(&iPid, cArgv[0], &sActions, nullptr, cArgv.data(), environ);
    int iStatus = 0;
    pid_t iWaited = -1;
    if (iSpawned == 0)
        do
            iWaited = waitpid(iPid, &iStatus, 0);
        while (iWaited == -1 && errno == EINTR);
    posix_spawn_file_actions_destroy(&sActions);
    sRun.sOut = ReadBytes(cOut);
    sRun.sErr = ReadBytes(cErr);
    // Why a run ended without an exit status, so that a failure says more than -1.
    if (iSpawned != 0)
        sRun.sErr += "[not started: " + std::string(std::strerror(iSpawned)) + "]";
    else if (iWaited != iPid)
        sRun.sErr += "[not waited for: " + std::string(std::strerror(errno)) + "]";
    else if (WIFEXITED(iStatus))
        sRun.iExit = WEXITSTATUS(iStatus);
    else if (WIFSIGNALED(iStatus))
        sRun.sErr += "[ended by signal " + std::to_string(WTERMSIG(iStatus)) + "]";
    return sRun;
}
