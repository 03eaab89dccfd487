#pragma once
// Weather at one point and time: the meteorological part filled by the wind
// query, the wave part by the wave query. Each value has its own flag; the
// caller clears the sample before the first query.

struct WeatherSample {
    bool windValid = false;
    double windDirection = 0;  // degrees the wind comes from, [0, 360)
    double windSpeed = 0;      // knots, after the file's factors
    bool pressureValid = false;
    double pressure = 0;       // hPa
    bool gustValid = false;
    double gust = 0;           // knots, after the file's factors
    bool cloudValid = false;
    double cloud = 0;          // total cloud cover, whole percent
    bool rainValid = false;
    double rain = 0;           // mm in the step
    bool temperatureValid = false;
    double temperature = 0;    // 2 m, degrees Celsius
    bool capeValid = false;
    double cape = 0;           // J/kg
    bool humidityValid = false;
    double humidity = 0;       // 2 m relative humidity, percent

    bool heightValid = false;
    double height = 0;          // significant wave height, m, never below 0
    bool windWaveDirValid = false;
    double windWaveDir = 0;     // degrees the waves come from
    bool windWavePeriodValid = false;
    double windWavePeriod = 0;  // s
    bool swellDirValid = false;
    double swellDir = 0;        // degrees the swell comes from
    bool swellPeriodValid = false;
    double swellPeriod = 0;     // s

    void Clear() { *this = WeatherSample(); }
};
