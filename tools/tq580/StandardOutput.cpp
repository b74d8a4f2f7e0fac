#include "StandardOutput.h"

#include "Commands.h"
#include "FileProblems.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace tq580::tool {
namespace {

// The stream of StandardOutputStream() writes through the same buffer, so that the trace and
// the text written after it stay in order.
struct Standard {
    DescriptorOutput output{STDOUT_FILENO};
    std::ostream stream{&output};
};

Standard& Instance() {
    static Standard standard;
    return standard;
}

std::string Problem(int error) {
    return "cannot write standard output: " + DescribeSystemError(error);
}

} // namespace

void ReserveStandardDescriptors() {
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            const int opened = ::open("/dev/null", fd == STDERR_FILENO ? O_WRONLY : O_RDONLY);
            if (opened >= 0 && opened != fd) {
                ::dup2(opened, fd);
                ::close(opened);
            }
        }
    }
}

DescriptorOutput& StandardOutput() {
    return Instance().output;
}

std::ostream& StandardOutputStream() {
    return Instance().stream;
}

std::string FlushStandardOutput() {
    DescriptorOutput& output = StandardOutput();
    return output.Flush() ? std::string() : Problem(output.Error());
}

int FinishStandardOutput(std::string_view command, int exitCode) {
    std::string problem = FlushStandardOutput();
    // A file system may report a failed write only at the close.
    if (::close(STDOUT_FILENO) != 0 && problem.empty() && errno != EINTR) {
        problem = Problem(errno);
    }
    if (exitCode == 0 && !problem.empty()) {
        return Failure(command, problem);
    }
    return exitCode;
}

} // namespace tq580::tool
