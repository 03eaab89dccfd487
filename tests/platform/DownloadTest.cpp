/*
 * Runs net::DownloadToFile and net::PostFormToFile against local Python web servers and checks the
 * status, the target file and what is left on disk. Each test works in its own TempHome, with the
 * served folder apart from the download target. The server picks a free port and reports it
 * through a file, so a test asserts a nonzero port before it builds an address. The TLS tests make
 * a self-signed certificate with the openssl command first.
 */
#include "platform/Download.h"
#include "support/FileBytes.h"
#include "support/PythonServer.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace {

// A web server on 127.0.0.1 serving one folder, run by Python for the life
// of a test. /to-file and /to-ok answer with redirects; with a certificate
// it speaks TLS.
const char* const kServer = R"(
import http.server, os, ssl, sys
root, portFile, cert = sys.argv[1], sys.argv[2], sys.argv[3]
os.chdir(root)
class Handler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args): pass
    def do_GET(self):
        target = {'/to-file': 'file:///etc/hostname', '/to-ok': '/ok.grb'}.get(self.path)
        if target:
            self.send_response(302); self.send_header('Location', target); self.end_headers()
        else:
            super().do_GET()
    def do_POST(self):
        # Each post's path goes to root/posted; /to-plain answers with a 307
        # to the address in root/plain-url.
        open(os.path.join(root, 'posted'), 'a').write(self.path + '\n')
        if self.path == '/to-plain':
            self.send_response(307); self.send_header('Location', open(os.path.join(root, 'plain-url')).read())
            self.send_header('Content-Length', '0'); self.end_headers()
        else:
            self.send_response(200); self.send_header('Content-Length', '2'); self.end_headers(); self.wfile.write(b'ok')
server = http.server.HTTPServer(('127.0.0.1', 0), Handler)
)";

// Joins the script above to the shared serving code and hands it three arguments: the served
// folder, the port file and the certificate path, which is empty for plain HTTP. The server
// belongs to the object and lives as long as it does.
class LocalWebServer {
public:
    LocalWebServer(const std::filesystem::path& root, const std::filesystem::path& work, const std::string& cert = "")
        : server_((std::string(kServer) + kServeWithOptionalTls).c_str(),
                  {root.string(), (work / "port").string(), cert}, work / "port")
    {
    }
    int port() const { return server_.Port(); }
    std::string Url(const std::string& scheme, const std::string& path) const
    {
        return scheme + "://127.0.0.1:" + std::to_string(port()) + path;
    }

private:
    PythonServer server_;
};

// Counts the entries directly in a folder, which shows whether a download left a temporary file
// beside its target.
size_t FileCount(const std::filesystem::path& folder)
{
    size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++n;
    return n;
}

} // namespace

TEST(Download, RefusesEverySchemeButHttpAndHttps)
{
    TempHome home;
    const auto target = home.path() / "out.grb";
    // The list mixes other schemes, an upper-case one, bare paths, an empty string and a cut-off
    // "http:/". Each must be refused without creating the target.
    for (const char* url : {"file:///etc/hostname", "ftp://127.0.0.1/x", "FILE:///etc/passwd", "gopher://x/",
                            "/etc/hostname", "", "http:/", "javascript:alert(1)"}) {
        const auto result = net::DownloadToFile(url, target);
        EXPECT_EQ(result.status, net::DownloadStatus::RefusedUrl) << url;
        EXPECT_FALSE(std::filesystem::exists(target)) << url;
    }
    // Letter case in the scheme does not matter.
    EXPECT_TRUE(net::IsWebUrl("HTTPS://example.org/a"));
    EXPECT_TRUE(net::IsWebUrl("http://example.org"));
}

TEST(Download, WritesTheBodyAndFollowsWebRedirects)
{
    TempHome home;
    const auto served = home.path() / "served";
    const auto out = home.path() / "out";
    std::filesystem::create_directories(served);
    std::filesystem::create_directories(out);
    // The length of 8 is needed because the header contains zero bytes; without it the string
    // would end after "GRIB".
    const std::string body = std::string("GRIB\0\0\0\x02", 8) + std::string(100000, 'x');
    std::ofstream(served / "ok.grb", std::ios::binary) << body;
    LocalWebServer server(served, home.path());
    ASSERT_NE(server.port(), 0);

    auto result = net::DownloadToFile(server.Url("http", "/ok.grb"), out / "a.grb");
    ASSERT_TRUE(result) << result.message;
    EXPECT_EQ(result.httpStatus, 200);
    EXPECT_EQ(ReadText(out / "a.grb"), body);

    // The server answers with a 302 to /ok.grb, so the same body must arrive under the second
    // name.
    result = net::DownloadToFile(server.Url("http", "/to-ok"), out / "b.grb");
    ASSERT_TRUE(result) << result.message;
    EXPECT_EQ(ReadText(out / "b.grb"), body);
    EXPECT_EQ(FileCount(out), 2u);  // no temporary file left behind
}

TEST(Download, FailureKeepsTheOldFileAndLeavesNoPart)
{
    TempHome home;
    const auto served = home.path() / "served";
    const auto out = home.path() / "out";
    std::filesystem::create_directories(served);
    std::filesystem::create_directories(out);
    // An earlier download is in place, so each failure below has something it could damage.
    std::ofstream(out / "keep.grb") << "old";
    LocalWebServer server(served, home.path());
    ASSERT_NE(server.port(), 0);

    struct Case { std::string url; net::DownloadStatus status; };
    const Case cases[] = {
        {server.Url("http", "/missing.grb"), net::DownloadStatus::HttpError},  // 404
        {server.Url("http", "/to-file"), net::DownloadStatus::TransferFailed},  // redirect off the web
        {"http://127.0.0.1:1/x", net::DownloadStatus::TransferFailed},          // nobody listens
    };
    for (const auto& c : cases) {
        const auto result = net::DownloadToFile(c.url, out / "keep.grb");
        EXPECT_EQ(result.status, c.status) << c.url;
        // A message must not give away the server's host and port.
        EXPECT_EQ(result.message.find("127.0.0.1:" + std::to_string(server.port())), std::string::npos);
        EXPECT_EQ(ReadText(out / "keep.grb"), "old") << c.url;
        // One entry means only keep.grb is there and no partial download stayed behind.
        EXPECT_EQ(FileCount(out), 1u) << c.url;
    }
    EXPECT_EQ(net::DownloadToFile(server.Url("http", "/missing.grb"), out / "keep.grb").httpStatus, 404);

    // A folder that does not exist: nothing can be written.
    EXPECT_EQ(net::DownloadToFile(server.Url("http", "/"), home.path() / "nowhere" / "x").status,
              net::DownloadStatus::WriteFailed);
}

TEST(Download, RefusesAnUnverifiedCertificate)
{
    TempHome home;
    const auto served = home.path() / "served";
    std::filesystem::create_directories(served);
    std::ofstream(served / "ok.grb") << "GRIB";
    // A path without extension: the key and the certificate are written beside each other as .key
    // and .crt.
    const std::string cert = (home.path() / "self").string();
    const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout '" + cert
                             + ".key' -out '" + cert + ".crt' >/dev/null 2>&1";
    ASSERT_EQ(std::system(make.c_str()), 0);
    LocalWebServer server(served, home.path(), cert);
    ASSERT_NE(server.port(), 0);

    const auto target = home.path() / "out.grb";
    // No options are passed, so nothing vouches for the self-signed certificate and the transfer
    // must fail before a body is stored.
    const auto result = net::DownloadToFile(server.Url("https", "/ok.grb"), target);
    EXPECT_EQ(result.status, net::DownloadStatus::TransferFailed);
    EXPECT_NE(result.message.find("certificate"), std::string::npos) << result.message;
    EXPECT_FALSE(std::filesystem::exists(target));
}

// A transfer that carries credentials goes over https alone: an http://
// address is refused before any connection, and a redirect of the https
// server to one is not followed; the certificate is checked against the
// file SSL_CERT_FILE names when the caller gives none.
TEST(Download, HttpsOnlyTransfersNeverReachAPlainServer)
{
    TempHome home;
    const auto secure = home.path() / "secure";
    const auto plain = home.path() / "plain";
    std::filesystem::create_directories(secure / "work");
    std::filesystem::create_directories(plain / "work");
    const std::string cert = (home.path() / "self").string();
    // The client connects to an IP address, so the certificate names that address as a subject
    // alternative name. With the CA file it then verifies, and a failure below comes from the
    // https rule and not from the certificate.
    const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                             "-addext subjectAltName=IP:127.0.0.1 -keyout '" + cert + ".key' -out '" + cert +
                             ".crt' >/dev/null 2>&1";
    ASSERT_EQ(std::system(make.c_str()), 0);
    // Each server gets its own work folder because both write a file named port.
    LocalWebServer tls(secure, secure / "work", cert), clear(plain, plain / "work");
    ASSERT_NE(tls.port(), 0);
    ASSERT_NE(clear.port(), 0);
    // Written once the plain server's port is known; the handler reads this file at each request
    // to /to-plain.
    std::ofstream(secure / "plain-url") << clear.Url("http", "/caught");

    net::DownloadOptions options;
    options.httpsOnly = true;
    options.caFile = cert + ".crt";
    const net::FormFields fields{{"user", "skipper"}, {"password", "secret"}};
    const auto target = home.path() / "reply.txt";
    EXPECT_EQ(net::PostFormToFile(clear.Url("http", "/login"), fields, target, options).status,
              net::DownloadStatus::RefusedUrl);
    // A 307 keeps the method and the body, so following it would send the password over plain
    // HTTP.
    EXPECT_FALSE(net::PostFormToFile(tls.Url("https", "/to-plain"), fields, target, options));
    // The handler logs each post in this file, so its absence shows that neither call reached the
    // plain server.
    EXPECT_FALSE(std::filesystem::exists(plain / "posted")) << ReadText(plain / "posted");
    // Exactly one line: the secure server was asked once and the post was not repeated.
    EXPECT_EQ(ReadText(secure / "posted"), "/to-plain\n");
    EXPECT_FALSE(std::filesystem::exists(target));

    // The certificate through SSL_CERT_FILE.
    options.caFile.clear();
    ::setenv("SSL_CERT_FILE", (cert + ".crt").c_str(), 1);
    const auto trusted = net::PostFormToFile(tls.Url("https", "/login"), fields, target, options);
    ::unsetenv("SSL_CERT_FILE");
    EXPECT_TRUE(trusted) << trusted.message;
    // The same call without the variable fails, which shows that the success above came from
    // SSL_CERT_FILE.
    EXPECT_FALSE(net::PostFormToFile(tls.Url("https", "/login"), fields, target, options));
}
