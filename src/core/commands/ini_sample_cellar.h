#pragma once
// The sample cellar of the first run: a small cellar of wines drawn from the
// installed wine guide, the same on every run for the same guide data (the
// random generator is seeded with a fixed value).

#include <string>

#include "core/model/packed_record.h"

// The seed the sample starts from.
inline constexpr unsigned kIniSampleSeed = 123456;
// How many guide wines IniSamplePickGuideWine looks at before it gives up.
inline constexpr int kIniSamplePickLimit = 2000;

// Seeds the sample's random generator.
void IniRandomSeed(unsigned seed);
// A whole number from 1 to n - 1 (1 when n is 2 or less).
int IniRandomFrom1(int n);

// The record being built, shared by the routines below.
TCellar &IniSampleRecord();

// Adds count random guide wines of the country, bought 350 days ago down to
// a few days ago. Errors of one wine skip that wine only.
void IniSampleAddWines(const std::string &country, int count);
// Picks a guide wine of the country into IniSampleRecord(); false when none
// fits within kIniSamplePickLimit tries.
bool IniSamplePickGuideWine(const std::string &country);
// Finds the guide wine by names and vintage and adds it as a sample record;
// false when the guide does not hold it.
bool IniSampleAddWine(const std::string &country, const std::string &winery,
                      const std::string &label, int days, int vintageYear);
// Stores IniSampleRecord() bought days ago, then takes a few bottles out.
// Answers the new record number, -1 when nothing was added.
int IniSampleAddRecord(int days);

// The whole sample build into the open cellar at path (created first); the
// caller has closed any open cellar. Answers the number of wines added.
int IniCreateSampleCellar(const std::string &path);
