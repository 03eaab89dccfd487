#pragma once
// A server script run by Debian's Python for the life of a test on the
// loopback address. The script gets the arguments given and writes its port
// to the port file (through a temporary file and a rename); it is ended with
// SIGTERM when the test's object goes.
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

// The end of a web server script: its `server` speaks TLS when `cert`
// names a certificate base (cert.crt, cert.key), writes its port to
// `portFile` and serves until it is ended. The script imports os and ssl.
inline const char* const kServeWithOptionalTls = R"(
if cert:
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert + '.crt', cert + '.key')
    server.socket = context.wrap_socket(server.socket, server_side=True)
with open(portFile + '.tmp', 'w') as f: f.write(str(server.server_address[1]))
os.rename(portFile + '.tmp', portFile)
server.serve_forever()
)";

class PythonServer {
public:
    PythonServer(const char* script, std::vector<std::string> args, const std::filesystem::path& portFile)
    {
        args.insert(args.begin(), {"/usr/bin/python3", "-c", script});
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        for (int i = 0; i < 400 && port_ == 0 && pid_ > 0; ++i) {
            std::ifstream in(portFile);
            if (!(in >> port_))
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
    }
    ~PythonServer()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    PythonServer(const PythonServer&) = delete;
    PythonServer& operator=(const PythonServer&) = delete;

    int Port() const { return port_; }

private:
    pid_t pid_ = -1;
    int port_ = 0;
};
