/*
 * Edits go into the shared Settings and are written at once; a test takes its credentials from
 * there, runs on the job's thread and posts its report back.
 */
#include "downloads/WeatherAccountForm.h"

#include "core/Settings.h"
#include "core/SettingsFile.h"

// job_ is declared after accountFile_ and so destroyed first, joining the worker while the path it
// reads still exists.
WeatherAccountForm::WeatherAccountForm(TransferJob::Poster post, std::filesystem::path accountFile)
    : accountFile_(std::move(accountFile)), job_(std::move(post))
{
}

const std::string& WeatherAccountForm::User() const { return Settings.GreatCircle.Username; }

void WeatherAccountForm::EditUser(const std::string& user)
{
    Settings.GreatCircle.Username = user;
    WriteSetting(L"GreatCircle", L"Username");
}

void WeatherAccountForm::EditPassword(const std::string& password)
{
    Settings.GreatCircle.Password = password;
    WriteSetting(L"GreatCircle", L"Password");
}

bool WeatherAccountForm::StartTest(std::function<void(const LoginReport&)> done, net::DownloadOptions options)
{
    if (job_.Running())
        return false;
    GribServiceSession session{Settings.GreatCircle.ServiceUrl, Settings.GreatCircle.Username,
                               Settings.GreatCircle.Password, std::move(options)};
    return job_.Start([this, session = std::move(session), done = std::move(done)](TransferJob& job) mutable {
        // Replaces any progress callback in the caller's options; with an empty report it only
        // passes on the stop flag.
        session.options.progress = job.Progress({});
        LoginReport report = TestGribServiceLogin(session, accountFile_);
        job.Post([report = std::move(report), done] {
            if (report.answered)
                GribAccountValidity = report.account.validity;
            if (done)
                done(report);
        });
    });
}

// A report already queued can still reach done after this returns.
void WeatherAccountForm::Stop()
{
    job_.Cancel();
    job_.Join();
}
