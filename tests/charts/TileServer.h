#pragma once
// A tile server on 127.0.0.1 for one test, run by Python: it writes the path
// (with its query) of every request to a log, one a line, and answers with
// the bytes of tile.bin in its folder (404 while there is none), after an
// optional delay per request.
#include "support/FileBytes.h"
#include "support/PythonServer.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

inline constexpr const char* kTileServerScript = R"(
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

class TileServer {
public:
    explicit TileServer(const std::filesystem::path& folder, double delaySeconds = 0)
        : folder_(Made(folder)), server_(kTileServerScript, {folder.string(), std::to_string(delaySeconds)}, folder / "port")
    {
    }
    TileServer(const TileServer&) = delete;
    TileServer& operator=(const TileServer&) = delete;

    int Port() const { return server_.Port(); }
    std::string Host() const { return "127.0.0.1:" + std::to_string(Port()); }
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
    static std::filesystem::path Made(const std::filesystem::path& folder)
    {
        std::filesystem::create_directories(folder);
        return folder;
    }
    std::filesystem::path folder_;
    PythonServer server_;
};
