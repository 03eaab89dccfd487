#pragma once
// The test servers on 127.0.0.1, run by Debian's Python for one test: the
// GRIB service over TLS (a certificate of its own, which the test trusts
// through the download's CA option), a TLS server that never answers, and
// an FTP server (pyftpdlib).
#include "support/PythonServer.h"
#include "support/ShellCommand.h"

#include <filesystem>
#include <string>

namespace servicetest {

// The service of downloads/GribServiceProtocol.h over the folder root:
// /login answers root/account.xml, /request root/reply.txt, both only to
// the user and password given; /files/<name> serves root/files/<name>.
// Each request's fields but the password go to root/last-<call>.txt, and
// a wrong login is written there as "refused". With a file root/endless-<call>
// the call's reply, and /files/endless.grb2, is a body without end.
inline const char* const kServiceScript = R"(
import warnings; warnings.simplefilter('ignore')
import cgi, http.server, os, ssl, sys, urllib.parse
root, portFile, cert, user, password = sys.argv[1:6]
class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args): pass
    def answer(self, status, body, kind='text/plain'):
        self.send_response(status); self.send_header('Content-Type', kind)
        self.send_header('Content-Length', str(len(body))); self.end_headers(); self.wfile.write(body)
    def endless(self):
        self.send_response(200); self.send_header('Content-Type', 'application/octet-stream'); self.end_headers()
        chunk = b'GRIB' + bytes(65532)
        try:
            while True: self.wfile.write(chunk)
        except OSError: pass
    def do_POST(self):
        call = self.path.rsplit('/', 1)[-1]
        form = cgi.FieldStorage(fp=self.rfile, headers=self.headers, environ={'REQUEST_METHOD': 'POST'})
        fields = {k: form.getfirst(k) for k in form.keys()}
        log = os.path.join(root, 'last-' + call + '.txt')
        if fields.get('user') != user or fields.get('password') != password:
            open(log, 'w').write('refused\n'); return self.answer(403, b'no')
        open(log, 'w').write(''.join('%s=%s\n' % (k, v) for k, v in sorted(fields.items()) if k != 'password'))
        if os.path.exists(os.path.join(root, 'endless-' + call)): return self.endless()
        name = {'login': 'account.xml', 'request': 'reply.txt'}.get(call)
        if not name: return self.answer(404, b'no')
        self.answer(200, open(os.path.join(root, name), 'rb').read())
    def do_GET(self):
        path = urllib.parse.unquote(self.path)
        if not path.startswith('/api/files/'): return self.answer(404, b'no')
        name = path[len('/api/files/'):]
        if name == 'endless.grb2': return self.endless()
        if name == 'page.grb2': return self.answer(200, b'<html><body>Service down</body></html>', 'text/html')
        try: body = open(os.path.join(root, 'files', os.path.basename(name)), 'rb').read()
        except OSError: return self.answer(404, b'no')
        self.answer(200, body, 'application/octet-stream')
server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
)";

// A certificate for 127.0.0.1 that is its own CA: base.crt and base.key.
inline bool MakeCertificate(const std::string& base)
{
    const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                             "-addext subjectAltName=IP:127.0.0.1 -keyout '" + base + ".key' -out '" + base +
                             ".crt' >/dev/null 2>&1";
    return std::system(make.c_str()) == 0;
}

class GribService {
public:
    // Over TLS when cert names a certificate base (MakeCertificate).
    GribService(const std::filesystem::path& root, const std::string& cert, const std::string& user,
                const std::string& password)
        : server_((std::string(kServiceScript) + kServeWithOptionalTls).c_str(),
                  {root.string(), (root / "port").string(), cert, user, password}, root / "port"),
          scheme_(cert.empty() ? "http" : "https")
    {
    }
    int Port() const { return server_.Port(); }
    std::string Address() const { return scheme_ + "://127.0.0.1:" + std::to_string(Port()) + "/api"; }

private:
    PythonServer server_;
    std::string scheme_;
};

// A TLS server that completes each handshake, then never answers: a
// service gone silent behind https.
inline const char* const kSilentTlsScript = R"(
import os, socket, ssl, sys
portFile, cert = sys.argv[1:3]
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert + '.crt', cert + '.key')
listener = socket.socket(); listener.bind(('127.0.0.1', 0)); listener.listen(8)
with open(portFile + '.tmp', 'w') as f: f.write(str(listener.getsockname()[1]))
os.rename(portFile + '.tmp', portFile)
held = []
while True:
    peer, _ = listener.accept()
    try: held.append(context.wrap_socket(peer, server_side=True))
    except Exception: peer.close()
)";

class SilentTlsService {
public:
    // cert names a certificate base (MakeCertificate) in root.
    SilentTlsService(const std::filesystem::path& root, const std::string& cert)
        : server_(kSilentTlsScript, {(root / "port").string(), cert}, root / "port")
    {
    }
    int Port() const { return server_.Port(); }
    std::string Address() const { return "https://127.0.0.1:" + std::to_string(Port()) + "/api"; }

private:
    PythonServer server_;
};

// pyftpdlib on root: user "racer" (the password given) sees root/home,
// "big" (password "big") a folder whose listing passes 1 MiB, and "evil"
// (password "evil") gets a listing that names ../x.txt first.
inline const char* const kFtpScript = R"(
import os, sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer
import logging; logging.disable(logging.CRITICAL)
root, portFile, password = sys.argv[1:4]
auth = DummyAuthorizer()
auth.add_user('racer', password, os.path.join(root, 'home'), perm='elr')
auth.add_user('big', 'big', os.path.join(root, 'big'), perm='elr')
auth.add_user('evil', 'evil', os.path.join(root, 'home'), perm='elr')
class Handler(FTPHandler):
    def ftp_NLST(self, path):
        if self.username == 'evil':
            return self.push_dtp_data(b'../x.txt\r\nrace.txt\r\n', cmd='NLST')
        return FTPHandler.ftp_NLST(self, path)
Handler.authorizer = auth
server = FTPServer(('127.0.0.1', 0), Handler)
with open(portFile + '.tmp', 'w') as f: f.write(str(server.address[1]))
os.rename(portFile + '.tmp', portFile)
server.serve_forever()
)";

class FtpService {
public:
    FtpService(const std::filesystem::path& root, const std::string& password)
        : server_(kFtpScript, {root.string(), (root / "port").string(), password}, root / "port")
    {
    }
    int Port() const { return server_.Port(); }
    std::string Host() const { return "127.0.0.1:" + std::to_string(Port()); }

private:
    PythonServer server_;
};

// Whether a text occurs in any file below the folder (grep -r).
inline bool AnyFileHolds(const std::filesystem::path& folder, const std::string& text)
{
    int status = 0;
    CommandOutput("grep -rqF -- '" + text + "' '" + folder.string() + "'", &status);
    return status == 0;
}

} // namespace servicetest
