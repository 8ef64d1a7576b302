#pragma once

#include <string>

namespace velundra {

// The MPEG-2 indexers in the install folder's new.dvd2avi: the two DVD2AVI builds
// (dvd2avidg.exe, dvd2avirb.exe) and DGIndex.exe. Each reads one elementary stream and
// writes NAME.d2v (the index project) and NAME.log (its log) into the title folder's
// FRAMESERVING folder. The runners judge nothing: the readers of those files do
// (index_log.h, index_analysis.h). An indexer missing from the install folder is logged
// and leaves no files, which its readers take as a failed run.

// Runs one DVD2AVI build on inputFile and waits for it: dvd2avidg.exe with useDg, else
// dvd2avirb.exe. outputName ("001", "001_002"; an extension is dropped) names the files.
void RunDVD2AVI(const std::string& inputFile, const std::string& outputName, bool useDg);

// Runs DGIndex on inputFile and waits for it; does nothing while the run state's
// ManualTransfer is set.
void RunDGDecode(const std::string& inputFile, const std::string& outputName);

// Indexes a stream with the indexer the option DGDecode chooses: with 0 both DVD2AVI
// builds one after the other (dvd2avirb.exe, then dvd2avidg.exe, whose files replace the
// first's), otherwise DGIndex. The VOB typing and the forced indexing of a cell use this.
void RunChosenIndexer(const std::string& inputFile, const std::string& outputName);

}  // namespace velundra
