// Form pieces the AFT and DIRA dialogs share: their settings through the
// program's store, the bitrate box of a codec, and choosing a saved entry.
//
// Threads: GUI thread.
#pragma once
#include <QString>
#include <QVariant>

#include <cstdint>

class QComboBox;

QVariant SettingValue(const char* key, const QVariant& fallback = QString());
void SetSettingValue(const char* key, const QVariant& value);

// Refills box with the bitrates (decimal bit/s) of codec for channels at
// 48 kHz; the entry equal to stored becomes current, else the first.
void FillBitrateBox(QComboBox* box, int32_t codec, int32_t channels, int32_t stored);

// Makes current the entry equal to value ignoring case, else the first.
void SelectIgnoringCase(QComboBox* box, const QString& value);
