#pragma once

#include <QString>

// Whether this processor can upscale a received video, and up to which source height: 540 for the listed Kaby Lake,
// Coffee Lake and Whisky Lake models, 720 for the listed Ice Lake ones with one of nine graphics devices, else 0.

// Off the main thread. The first call decides for the process; a call during that decision answers 0.
int GetCpuIsSupportSRHeightLitmitWithCache_InSubThread();

// The decision for a processor brand and a graphics hardware id; model names match only when a space follows them.
int SRHeightLimitFor(const QString& brand, const QString& hardwareId);

// The processor's brand text. The second text is "unknow" and the number is the count of logical processors; nothing
// reads them.
bool GetCpuInfo(QString& brand, QString& second, unsigned& number);
// The graphics adapter's PCI hardware id, where the system has such a query; empty here.
QString GethardwareIdByWmi();
