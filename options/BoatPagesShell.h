#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

struct NmeaLive;

// What the pages of the Boat category need of the shell, the routing and
// the NMEA input: the shell fills these at start-up. An empty entry does
// nothing (or answers "no", or an empty list).
struct BoatPagesServices {
    // Boat, polar and sails. The polar of the name (file title) replaces
    // the current one, built with [Boat] SplineInterpolation, which the new
    // polar may turn off; a file that gives no polar leaves the current
    // one, and the answer is the message saying why (empty when loaded).
    // The current polar recomputed after the flag changed (the flag
    // corrected the same way).
    std::function<std::wstring(const std::wstring& name)> loadPolar;
    std::function<void()> recomputePolar;
    // The set of sails of the name replaces the current one; false when it
    // could not be read. The empty set with the default configurations.
    std::function<bool(const std::wstring& name)> loadSailSet;
    std::function<void()> emptySailSet;
    // The boat selector marks [Routing] Number.
    std::function<void()> markSelectedBoat;
    // A dialog of the main window by template id (603, 619, 632).
    std::function<void(int id)> openDialog;
    std::function<bool(int id)> dialogIsOpen;
    // The sail-set view in place of the map (its close reopens the options
    // dialog while ReopenOptionsAfterSails is set).
    std::function<void()> showSailSetView;

    // The NMEA input.
    NmeaLive* live = nullptr;
    std::function<std::vector<int>()> listSerialPorts;
    // The input's settings copy from [Serial] and [Wifi], then the link.
    std::function<bool()> connectSerial;
    std::function<void()> disconnectSerial;
    std::function<bool()> serialOpen;
    // TCP client or UDP listener by [Wifi] UDP; false with the input closed.
    std::function<bool()> connectNetwork;
    std::function<void()> closeNetwork;
    std::function<bool()> networkOpen;
    // The handler's copy of the monitor options after a change.
    std::function<void()> refreshInputSettings;
    std::function<bool()> startRecording;
    std::function<void()> stopRecording;

    // The simulated boat.
    std::function<bool()> simulationRunning;
    std::function<void()> startSimulation;
    std::function<void()> stopSimulation;

    // Logs and trace: open a log as a routing (true when loaded), its
    // statistics, its CSV table, the trace's GPX files.
    std::function<bool()> openNmeaLog;
    std::function<void()> nmeaLogStatistics;
    std::function<void()> exportNmeaLogCsv;
    std::function<void()> importTraceGpx;
    std::function<void()> exportTraceGpx;

    // AIS: the targets received, the layer and its toolbar button, the
    // targets' colours from the settings.
    std::function<int()> aisTargetCount;
    std::function<void(bool shown)> setAisShown;
    std::function<bool()> aisShown;
    std::function<void()> refreshAisTargetColors;

    // Races (the routing's race functions).
    std::function<bool()> chooseRaceDccFile;
    std::function<bool()> chooseRaceIdsFile;
    std::function<void()> loadRaceDccFile;
    std::function<void()> loadRaceIdsFile;
    // The positions file at `path` loaded into the racers; its time-stamp
    // text through `stamp`.
    std::function<bool(const std::filesystem::path& path, std::wstring& stamp)> setupRaceFolder;
    std::function<bool(const std::filesystem::path& path)> parseRaceText;
    std::function<bool()> importRaceBarriers;
    // The positions file named by the DCC file (a bare name, or empty).
    std::function<std::string()> racePositionsFileName;
    std::function<void(bool on)> setRaceDisplay;
    std::function<bool()> raceDisplayOn;
};

extern BoatPagesServices BoatPages;
