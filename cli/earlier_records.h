// The datasets that earlier downloads have collected, from their records: every record found
// under a folder (the files named dump-*.json there and in the folders below it to a depth, not
// through links) read back, and each dataset it lists with a file written counted by its id, its
// frequency and the digest of its payload. So a dataset is new while no file of those bytes has
// been written, whatever the download that brought them: a record of a failed or cut download
// counts for the files it wrote.
#ifndef ZELKORVA_CLI_EARLIER_RECORDS_H
#define ZELKORVA_CLI_EARLIER_RECORDS_H

#include <set>
#include <string>
#include <vector>

#include "../data/download_record.h"

struct CollectedDatasets {
    std::set<std::string> keys;          // DatasetKey of each dataset collected
    std::vector<std::string> unreadable;  // what to say of each record that could not be read
};

// Adds what the records under folder collected. A missing folder has none; a record that cannot be
// read (cut short, not JSON, not a record) is skipped, with a line for standard error in
// unreadable ("zelkorva-cli: PATH: cannot read the record (it is not JSON); skipped"); one that is
// gone before it is read is not missed. Says nothing itself, so it may run beside a transfer.
// depth: how many levels of folders below folder are looked in (0: folder alone).
void GatherCollectedDatasets(const std::string& folder, int depth, CollectedDatasets* collected);

// The depth of a logger's folder under a site, which holds all its downloads, and of an output
// folder, which holds one port's records or, with several ports, each port's in a folder of its
// own: so a download in a large folder does not read all that lies under it.
enum { LOGGER_FOLDER_DEPTH = 1000, OUTPUT_FOLDER_DEPTH = 1 };

// Sets isNew of every dataset of record: 1 for one that no earlier record collected and that is not
// the same as a dataset before it in the same dump (which collects it), 0 otherwise.
void MarkNewDatasets(DownloadRecord* record, const CollectedDatasets& collected);

#endif
