#pragma once
// A tile server on 127.0.0.1 for one test, run by Python: it writes the path
// (with its query) of every request to a log, one a line, and answers with
// the bytes of tile.bin in its folder (404 while there is none), after an
// optional delay per request.
#include "support/FileBytes.h"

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

class TileServer {
public:
    explicit TileServer(const std::filesystem::path& folder, double delaySeconds = 0) : folder_(folder)
    {
        static const char* const kScript = R"(
import http.server, os, sys, time
folder, delay = sys.argv[1], float(sys.argv[2])
log = open(os.path.join(folder, 'requests.log'), 'a', buffering=1)
class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args): pass
    def do_GET(self):
        log.write(self.path + '\n')
        time.sleep(delay)
        try:
            body = open(os.path.join(folder, 'tile.bin'), 'rb').read()
        except OSError:
            self.send_response(404); self.send_header('Content-Length', '0'); self.end_headers(); return
        self.send_response(200)
        self.send_header('Content-Type', 'application/octet-stream')
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)
class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
server = Server(('127.0.0.1', 0), Handler)
port = os.path.join(folder, 'port')
with open(port + '.tmp', 'w') as f: f.write(str(server.server_address[1]))
os.rename(port + '.tmp', port)
server.serve_forever()
)";
        std::filesystem::create_directories(folder);
        std::vector<std::string> args = {"/usr/bin/python3", "-c", kScript, folder.string(), std::to_string(delaySeconds)};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        for (int i = 0; i < 400 && port_ == 0 && pid_ > 0; ++i) {
            std::ifstream in(folder / "port");
            if (!(in >> port_))
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
    }
    ~TileServer()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    TileServer(const TileServer&) = delete;
    TileServer& operator=(const TileServer&) = delete;

    int Port() const { return port_; }
    std::string Host() const { return "127.0.0.1:" + std::to_string(port_); }
    void Serve(const std::vector<uint8_t>& bytes) const { WriteBytes(folder_ / "tile.bin", bytes.data(), bytes.size()); }
    void ServeNothing() const
    {
        std::error_code ec;
        std::filesystem::remove(folder_ / "tile.bin", ec);
    }
    // The request paths so far, in order.
    std::vector<std::string> Requests() const
    {
        std::vector<std::string> lines;
        std::ifstream in(folder_ / "requests.log");
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    void ClearRequests() const { std::ofstream(folder_ / "requests.log", std::ios::trunc).flush(); }

private:
    std::filesystem::path folder_;
    pid_t pid_ = -1;
    int port_ = 0;
};
