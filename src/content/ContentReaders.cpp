/*
 * Pairs the name of each content file with the static function that reads it, in one compile-time
 * table for a caller to walk from top to bottom, since the row order carries the dependencies
 * between files.
 */
#include "content/ContentReaders.h"

#include "content/ChallengesReader.h"
#include "content/ColoursReader.h"
#include "content/GadgetsReader.h"
#include "content/HazardsReader.h"
#include "content/ServicesReader.h"
#include "content/ShapesReader.h"
#include "content/SoundsReader.h"
#include "content/TunablesReader.h"
#include "content/UpgradesReader.h"

namespace {

// Shapes before the challenges that index them; the checks across files run after all.
constexpr ContentReaderRow kTable[] = {
    {TunablesReader::kFile, &TunablesReader::Read},
    {ColoursReader::kFile, &ColoursReader::Read},
    {ShapesReader::kFile, &ShapesReader::Read},
    {ChallengesReader::kFile, &ChallengesReader::Read},
    {UpgradesReader::kFile, &UpgradesReader::Read},
    {GadgetsReader::kFile, &GadgetsReader::Read},
    {HazardsReader::kFile, &HazardsReader::Read},
    {SoundsReader::kFile, &SoundsReader::Read},
    {ServicesReader::kFile, &ServicesReader::Read},
};

}  // namespace

// The span only points at the table, which has static storage, so it stays valid however long a
// caller keeps it.
std::span<const ContentReaderRow> ContentReaders::Table() { return kTable; }
