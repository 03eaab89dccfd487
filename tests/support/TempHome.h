/*
 * Points the environment of the whole process at an empty folder and puts it back afterwards. The
 * constructor records each variable before changing it and the destructor restores from that
 * record, so objects whose lives overlap must end in reverse order.
 */
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// A fresh temporary folder set as HOME, with the XDG variables cleared, for
// the life of one test.
class TempHome {
public:
    TempHome()
    {
        char pattern[] = "/tmp/corvane-home-XXXXXX";
        path_ = ::mkdtemp(pattern);
        Save("HOME");
        for (const char* name : kXdg)
            Save(name);
        ::setenv("HOME", path_.c_str(), 1);
        for (const char* name : kXdg)
            ::unsetenv(name);
    }
    ~TempHome()
    {
        // The flag tells a variable that was unset from one set to an empty text, so each returns
        // to its former state.
        for (const auto& [name, value] : saved_) {
            if (value.second)
                ::setenv(name.c_str(), value.first.c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    static constexpr const char* kXdg[] = {"XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR",
                                           "XDG_PUBLICSHARE_DIR", "XDG_DOWNLOAD_DIR"};
    void Save(const char* name)
    {
        // Copied into a string at once, as a later setenv may invalidate getenv's pointer.
        const char* value = std::getenv(name);
        saved_.emplace_back(name, std::make_pair(std::string(value ? value : ""), value != nullptr));
    }
    std::filesystem::path path_;
    std::vector<std::pair<std::string, std::pair<std::string, bool>>> saved_;
};
