#pragma once
// A web server on 127.0.0.1 for one test, run by Python's http.server: it
// serves the files of its folder (404 for any other name).
#include "support/PythonServer.h"

#include <filesystem>
#include <string>

namespace bulletintest {

inline const std::string kBulletinServerScript = std::string(R"(
import functools, http.server, os, ssl, sys
folder, portFile, cert = sys.argv[1], sys.argv[2], ''
class Handler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args): pass
server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), functools.partial(Handler, directory=folder))
server.daemon_threads = True
)") + kServeWithOptionalTls;

class BulletinServer {
public:
    explicit BulletinServer(const std::filesystem::path& folder)
        : server_(kBulletinServerScript.c_str(), {folder.string(), (folder / ".port").string()}, folder / ".port")
    {
    }
    int Port() const { return server_.Port(); }
    std::string Address(const std::string& name) const
    {
        return "http://127.0.0.1:" + std::to_string(Port()) + "/" + name;
    }

private:
    PythonServer server_;
};

}  // namespace bulletintest
