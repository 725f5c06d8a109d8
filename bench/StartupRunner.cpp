// Times programs from their exec to their first painted frame, and reads
// their resident memory once started. Each program is started with
// TORVANEL_REPORT_FIRST_FRAME=1 and prints "first frame" on stderr at the end
// of its first paint. The programs take turns, run after run, so that both
// meet the same load on a shared machine; the figures are medians.
//
//   torvanel_startup_runner RUNS NAME=PROGRAM NAME=PROGRAM...
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct TProgram {
    std::string Name;
    std::string Path;
    std::vector<double> StartMs;
    std::vector<double> RssMb;
};

// Resident memory of a process, in MiB, from /proc; negative when unknown.
double ResidentMb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return -1;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// One start: the milliseconds from the exec to the report, and the resident
// memory a while after it. False when the program gave no report.
bool RunOnce(TProgram& prog) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        dup2(fds[1], STDERR_FILENO);
        close(fds[0]);
        close(fds[1]);
        setenv("TORVANEL_REPORT_FIRST_FRAME", "1", 1);
        execl(prog.Path.c_str(), prog.Path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string seen;
    bool reported = false;
    auto t1 = t0;
    pollfd pfd{fds[0], POLLIN, 0};
    while (!reported && poll(&pfd, 1, 20000) > 0) {
        char buf[4096];
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        seen.append(buf, size_t(n));
        if (seen.find("first frame\n") != std::string::npos) {
            t1 = std::chrono::steady_clock::now();
            reported = true;
        }
    }
    if (reported) {
        // Resident memory once the start-up work is over.
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        prog.StartMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        prog.RssMb.push_back(ResidentMb(pid));
    } else {
        std::fprintf(stderr, "%s: no first frame reported\n%s", prog.Name.c_str(), seen.c_str());
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    close(fds[0]);
    return reported;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s RUNS NAME=PROGRAM...\n", argv[0]);
        return 2;
    }
    const int runs = std::max(1, std::atoi(argv[1]));
    std::vector<TProgram> programs;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        const size_t eq = arg.find('=');
        if (eq == std::string::npos) return 2;
        programs.push_back({arg.substr(0, eq), arg.substr(eq + 1), {}, {}});
    }
    // One start of each program, not counted: files come into the page cache.
    for (TProgram& p : programs) {
        TProgram warm = p;
        if (!RunOnce(warm)) return 1;
    }
    for (int r = 0; r < runs; ++r) {
        // The order alternates from run to run.
        for (size_t k = 0; k < programs.size(); ++k) {
            TProgram& p = programs[r % 2 ? programs.size() - 1 - k : k];
            if (!RunOnce(p)) return 1;
            std::printf("run %d %-10s first frame %7.1f ms  resident %6.1f MiB\n", r + 1, p.Name.c_str(),
                        p.StartMs.back(), p.RssMb.back());
        }
    }
    std::printf("\n%-10s %18s %16s\n", "median of", "first frame (ms)", "resident (MiB)");
    for (const TProgram& p : programs)
        std::printf("%-10s %18.1f %16.1f\n", p.Name.c_str(), Median(p.StartMs), Median(p.RssMb));
    if (programs.size() >= 2) {
        const TProgram &a = programs[0], &b = programs[1];
        std::printf("\nstart-up ratio %s/%s: %.2f (target 1.5 or less)\n", a.Name.c_str(), b.Name.c_str(),
                    Median(a.StartMs) / Median(b.StartMs));
        std::printf("memory ratio   %s/%s: %.2f (target 1.3 or less)\n", a.Name.c_str(), b.Name.c_str(),
                    Median(a.RssMb) / Median(b.RssMb));
    }
    std::fflush(stdout);
    return 0;
}
