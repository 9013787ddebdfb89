// A test's outside program run to its end (no shell, stdin /dev/null) with
// its standard output and error collected; status 127 when it is not
// installed.
#pragma once
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace testsupport {

struct ProgramOutput {
    int status = -1;
    std::string out;
    std::string err;
};

inline ProgramOutput RunProgram(const std::vector<std::string>& args)
{
    ProgramOutput result;
    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0)
        return result;
    if (pipe(errPipe) != 0) {
        close(outPipe[0]);
        close(outPipe[1]);
        return result;
    }
    pid_t pid = fork();
    if (pid == 0) {
        int devNull = open("/dev/null", O_RDONLY);
        dup2(devNull, 0);
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        close(outPipe[0]);
        close(errPipe[0]);
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(outPipe[1]);
    close(errPipe[1]);
    // Both pipes drained at once, so a chatty stderr cannot stall the child.
    auto drain = [](int fd, std::string* into) {
        char buffer[4096];
        ssize_t n;
        while ((n = read(fd, buffer, sizeof buffer)) > 0)
            into->append(buffer, size_t(n));
        close(fd);
    };
    std::thread errReader(drain, errPipe[0], &result.err);
    drain(outPipe[0], &result.out);
    errReader.join();
    int status = 0;
    waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

} // namespace testsupport
