// The update engine: from the published version list and the installed version it builds the ordered patch list,
// downloads each patch, checks it, unpacks it over the installation, carries out its removals and records the
// version reached. No interface of its own: a listener hears of every step.
#pragma once

#include "updater/PatchInstall.h"
#include "updater/ResumableDownload.h"

#include <cstdint>
#include <string>
#include <vector>

class IUpdateListener : public IDownloadListener {
public:
    virtual void SetVersionTexts(const std::string& version) {}
    virtual void OnPatchStart(const std::string& version, const std::string& url) {}
    virtual void OnPatchDone(int64_t size) {}
    void OnProgress(int64_t total, int64_t done) override {}
};

uint32_t ParseVersion(const std::string& text);
int CompareVersion(uint32_t x, uint32_t y);

struct SelfUpdateState {
    std::string updaterVersion;
    std::string updaterValue;
    bool replaceUpdater = false;
};

// The version the run before a self-replacement restart reached (the "-after" argument); every engine starts with it.
extern std::string g_appliedBeforeRestart;

class UpdateManager {
public:
    static constexpr const char* kSection = "FTPConfig";
    static constexpr const char* kKey = "CurrentVersion";

    // 1 when the patch list is built, 0 when "version.txt" cannot be loaded.
    int GetUpdateInfo(const std::string& settingsPath, IUpdateListener* listener);

    int PatchCount() const { return static_cast<int>(m_entries.size()); }
    int64_t TotalSize() const { return m_totalSize; }
    int64_t PatchSize(int index) const;
    std::string TargetVersion() const { return m_versions.empty() ? std::string() : m_versions.back(); }
    const std::vector<std::string>& PatchVersions() const { return m_versions; }
    const std::vector<std::string>& PatchEntries() const { return m_entries; }
    SelfUpdateState GetSelfUpdateState() const { return m_self; }

    // 1 when every patch was applied and its version recorded, 0 when one failed (the version recorded is the last
    // one applied whole: each patch records its version as part of its own placing); then FailureKey names the
    // status text, FailureText is that text with the path or entry at fault, and FailureDetail says why.
    int DownloadAllPatches();
    const std::string& FailureKey() const { return m_failureKey; }
    const std::string& FailureDetail() const { return m_failureDetail; }
    std::string FailureText() const;
    // The version that the run before a self-replacement restart reached: due again, it stops the run.
    void SetAppliedBeforeRestart(const std::string& version) { m_appliedBeforeRestart = version; }
    // 1 when the patch was downloaded, checked and applied. sha256 (hex) is checked when not empty.
    int DownloadPatch(const std::string& version, const std::string& url, const std::string& archive, int64_t size,
                      const std::string& sha256 = "");

    // How long a failing start of a patch download is retried (by default 50 s).
    void SetStartRetrySeconds(int seconds) { m_startRetrySeconds = seconds; }
    ResumableDownload& Downloader() { return m_download; }
    // Ends a running download (from any thread).
    void Cancel() { m_download.Cancel(); }

private:
    int Fail(const std::string& key, const std::string& subject, const std::string& detail);

    std::string m_settingsPath;
    IUpdateListener* m_listener = nullptr;
    std::vector<std::string> m_versions;
    std::vector<std::string> m_entries;
    std::vector<int64_t> m_sizes;
    std::vector<std::string> m_digests;
    int64_t m_totalSize = 0;
    SelfUpdateState m_self;
    ResumableDownload m_download;
    int m_startRetrySeconds = 50;
    std::string m_failureKey = "DOWN_FTP_ERROR";
    std::string m_failureDetail;
    std::string m_failureSubject;
    std::string m_appliedBeforeRestart = g_appliedBeforeRestart;
};

// Lower-case hex SHA-256 of a file; empty when it cannot be read.
std::string Sha256OfFile(const std::string& path);
