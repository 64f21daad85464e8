// Real servers on loopback for the service tests, each in a temporary
// directory of its own and stopped when the test ends: nginx serving files
// and fault locations, and ClickHouse from Debian's package. A free port is
// picked at random and tried again when taken. A machine without the servers
// fails these tests with the reason, never skips them: tools/setup.sh
// installs both.
#pragma once

#include <curl/curl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <fcntl.h>

#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/services/curl/http_library.h"
#include "support/temp_dir.h"

extern char** environ;

namespace test {

// A child process started without a shell, stopped with a signal.
class ChildProcess {
public:
    bool Start(const std::vector<std::string>& argv, const std::filesystem::path& log) {
        std::vector<std::string> args = argv;
        std::vector<char*> raw;
        for (auto& a : args) raw.push_back(a.data());
        raw.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_adddup2(&files, 1, 2);
        posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
        int rc = posix_spawn(&pid_, raw[0], &files, nullptr, raw.data(), environ);
        posix_spawn_file_actions_destroy(&files);
        if (rc != 0) pid_ = -1;
        return pid_ > 0;
    }
    bool Running() {
        if (pid_ <= 0) return false;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return false;
        }
        return true;
    }
    void Stop(int signal = SIGTERM) {
        if (pid_ <= 0) return;
        kill(pid_, signal);
        int status = 0;
        // Bounded: a server that ignores the signal gets SIGKILL after 5 s.
        for (int i = 0; i < 500; ++i) {
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    ~ChildProcess() { Stop(); }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
};

// The last lines of a file (at most 2 kB), for a failure report.
inline std::string Tail(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (all.size() > 2048) all.erase(0, all.size() - 2048);
    return all;
}

inline int RandomPort() {
    static std::mt19937 random{std::random_device{}()};
    return std::uniform_int_distribution<int>(20000, 60000)(random);
}

// A GET or POST on loopback from the test itself; the status, or -1.
inline long HttpRequest(const std::string& url, std::string* body = nullptr, const std::string* post = nullptr,
                        long timeoutMs = 5000) {
    if (!engine::HttpLibraryStarted()) return -1;
    CURL* curl = curl_easy_init();
    if (!curl) return -1;
    std::string sink;
    std::string* out = body ? body : &sink;
    auto write = +[](char* d, size_t s, size_t n, void* u) -> size_t {
        static_cast<std::string*>(u)->append(d, s * n);
        return s * n;
    };
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, write);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, out);
    if (post) {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, post->data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(post->size()));
    }
    long status = -1;
    if (curl_easy_perform(curl) == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    return status;
}

// Waits (bounded) until GET url answers 200.
inline bool WaitReady(const std::string& url, ChildProcess& process, int tries = 300) {
    for (int i = 0; i < tries; ++i) {
        if (!process.Running()) return false;
        if (HttpRequest(url, nullptr, nullptr, 500) == 200) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// nginx serving <root>/ plus fault locations:
//   /throttle  429 with Retry-After: 7      /error   500
//   /hang      answers after 30 s           /drop    closes the connection
// Files put in root() are served with ETags (and 304 for If-None-Match).
class NginxServer {
public:
    static constexpr const char* kBinary = "/usr/sbin/nginx";
    static constexpr const char* kEchoModule = "/usr/lib/nginx/modules/ngx_http_echo_module.so";
    static constexpr const char* kMissing =
        "nginx with its echo module is not installed: run tools/setup.sh (nginx-light, libnginx-mod-http-echo)";
    static bool Installed() { return std::filesystem::exists(kBinary) && std::filesystem::exists(kEchoModule); }

    bool Start() {
        std::filesystem::create_directories(dir_.path() / "root");
        std::filesystem::permissions(dir_.path(), std::filesystem::perms::all);
        std::filesystem::permissions(dir_.path() / "root", std::filesystem::perms::all);
        for (int attempt = 0; attempt < 10; ++attempt) {
            port_ = RandomPort();
            WriteConfig();
            if (!process_.Start({kBinary, "-e", (dir_.path() / "error.log").string(), "-p", dir_.path().string() + "/",
                                 "-c", (dir_.path() / "nginx.conf").string()},
                                dir_.path() / "out.log"))
                return false;
            Put("ping", "ok");
            if (WaitReady(Url("/ping"), process_)) return true;
            process_.Stop(SIGKILL);
        }
        return false;
    }
    void Stop() { process_.Stop(SIGQUIT); }
    ~NginxServer() { Stop(); }

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    // Writes a file to serve (world-readable: nginx's workers are not us).
    void Put(const std::string& name, const std::string& content) {
        auto path = dir_.path() / "root" / name;
        auto partial = path;
        partial += ".part";
        std::ofstream(partial, std::ios::binary) << content;
        std::filesystem::permissions(partial, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                                  std::filesystem::perms::others_read);
        std::filesystem::rename(partial, path);
    }
    // The access log (one line per request: ... "GET /path HTTP/1.1" STATUS ...).
    std::string AccessLog() const {
        std::ifstream in(dir_.path() / "access.log");
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // The tail of nginx's own messages, for a failure report.
    std::string ErrorLog() const { return Tail(dir_.path() / "error.log") + Tail(dir_.path() / "out.log"); }
    int requests() const {  // lines of the access log
        std::ifstream in(dir_.path() / "access.log");
        int n = 0;
        for (std::string line; std::getline(in, line);) n += line.find("/ping") == std::string::npos;
        return n;
    }

private:
    void WriteConfig() {
        const std::string d = dir_.path().string();
        std::ofstream(dir_.path() / "nginx.conf")
            << "load_module /usr/lib/nginx/modules/ngx_http_echo_module.so;\n"
               "daemon off; worker_processes 1; worker_shutdown_timeout 1s; pid "
            << d << "/nginx.pid;\nerror_log " << d << "/error.log;\nevents { worker_connections 64; }\n"
            << "http {\n  access_log " << d << "/access.log;\n  client_body_temp_path " << d
            << "/tmp_body;\n  proxy_temp_path " << d << "/tmp_proxy;\n  fastcgi_temp_path " << d
            << "/tmp_fcgi;\n  uwsgi_temp_path " << d << "/tmp_uwsgi;\n  scgi_temp_path " << d
            << "/tmp_scgi;\n  default_type application/json;\n"
            << "  server {\n    listen 127.0.0.1:" << port_ << ";\n    root " << d << "/root;\n"
            << "    location = /throttle { add_header Retry-After 7 always; return 429; }\n"
               "    location = /error { return 500; }\n"
               "    location = /hang { echo_sleep 30; echo late; }\n"
               "    location = /drop { return 444; }\n"
               "  }\n}\n";
    }

    TempDir dir_;
    ChildProcess process_;
    int port_ = 0;
};

// ClickHouse with a minimal configuration in a temporary directory.
class ClickHouseServer {
public:
    static constexpr const char* kBinary = "/usr/sbin/clickhouse-server";
    static constexpr const char* kMissing = "clickhouse-server is not installed: run tools/setup.sh";
    static bool Installed() { return std::filesystem::exists(kBinary); }

    bool Start() {
        const std::string d = dir_.path().string();
        std::ofstream(dir_.path() / "users.xml")
            << "<?xml version=\"1.0\"?>\n<yandex><profiles><default></default></profiles><users><default>"
               "<password></password><networks><ip>127.0.0.1</ip></networks><profile>default</profile>"
               "<quota>default</quota></default></users><quotas><default></default></quotas></yandex>\n";
        for (int attempt = 0; attempt < 5; ++attempt) {
            port_ = RandomPort();
            if (Launch()) return true;
        }
        return false;
    }
    // Starts again on the same port and data after a Stop or Kill.
    bool Restart() { return Launch(); }

private:
    bool Launch() {
        const std::string d = dir_.path().string();
        {
            std::ofstream(dir_.path() / "config.xml")
                << "<?xml version=\"1.0\"?>\n<yandex><logger><level>warning</level><log>" << d
                << "/server.log</log><errorlog>" << d << "/error.log</errorlog></logger>"
                << "<listen_host>127.0.0.1</listen_host><http_port>" << port_ << "</http_port><tcp_port>"
                << port_ + 1 << "</tcp_port><path>" << d << "/data/</path><tmp_path>" << d
                << "/tmp/</tmp_path><user_files_path>" << d << "/user_files/</user_files_path>"
                << "<users_config>users.xml</users_config><mark_cache_size>67108864</mark_cache_size>"
                << "<timezone>UTC</timezone></yandex>\n";
        }
        if (!process_.Start({kBinary, "--config-file=" + d + "/config.xml"}, dir_.path() / "out.log")) return false;
        if (WaitReady(Url() + "ping", process_, 500)) return true;
        process_.Stop(SIGKILL);
        return false;
    }

public:
    void Stop() { process_.Stop(SIGTERM); }
    void Kill() { process_.Stop(SIGKILL); }
    ~ClickHouseServer() { Stop(); }

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    // The tail of the server's own messages, for a failure report.
    std::string ErrorLog() const { return Tail(dir_.path() / "error.log") + Tail(dir_.path() / "out.log"); }
    // Runs a statement; its output (trimmed), or "error: ..." when refused.
    std::string Query(const std::string& sql) const {
        std::string out;
        long status = HttpRequest(Url(), &out, &sql);
        while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
        return status == 200 ? out : "error: " + out;
    }
    // Makes the schema of tools/analytics-schema.sql.
    bool MakeSchema(const std::filesystem::path& schemaFile) const {
        std::ifstream in(schemaFile);
        std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::size_t at = 0;
        while (at < all.size()) {
            std::size_t end = all.find(';', at);
            std::string statement = all.substr(at, end == std::string::npos ? std::string::npos : end - at);
            at = end == std::string::npos ? all.size() : end + 1;
            // Drop comment lines.
            std::string sql;
            std::istringstream lines(statement);
            for (std::string line; std::getline(lines, line);)
                if (line.rfind("--", 0) != 0) sql += line + "\n";
            if (sql.find_first_not_of(" \n\t") == std::string::npos) continue;
            if (Query(sql).rfind("error:", 0) == 0) return false;
        }
        return true;
    }

private:
    TempDir dir_;
    ChildProcess process_;
    int port_ = 0;
};

}  // namespace test
