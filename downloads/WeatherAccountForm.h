#pragma once
// The weather-service account window's work without the window: the user
// name and the password, each stored through the credential cipher the
// moment it changes, and the login test on a worker thread.
#include "downloads/GribServiceClient.h"
#include "downloads/TransferJob.h"

#include <filesystem>
#include <functional>
#include <string>

class WeatherAccountForm {
public:
    // post hands work to the user-interface thread; accountFile is
    // Config/Account.xml.
    WeatherAccountForm(TransferJob::Poster post, std::filesystem::path accountFile);

    const std::string& User() const;
    // Held in memory in the clear; written as the cipher's text
    // ([GreatCircle] Username, Password).
    void EditUser(const std::string& user);
    void EditPassword(const std::string& password);

    // The login test with the settings' address and credentials; done gets
    // the report on the user-interface thread after GribAccountValidity is
    // set (the reply's validity; -1 when it holds no valid account, left as
    // it was when no reply came). False while a test runs.
    bool StartTest(std::function<void(const LoginReport&)> done, net::DownloadOptions options = {});
    bool Testing() const { return job_.Running(); }
    // Stops a running test and waits for it.
    void Stop();

private:
    std::filesystem::path accountFile_;
    TransferJob job_;
};
