// The import dialog's scans of this machine, one per source (Postman,
// Bruno, Yaak, Insomnia): the finders run on a background thread, and their
// findings replace the source's lists, notes and selection, with the
// entries worth importing ticked. A second scan of a source is refused while
// one runs.
#pragma once

#include "app/import/host.h"
#include "app/import/readers.h"

namespace app::import {

void scan_postman_sources(ImportHost& host, ImportContext const& cx);
void scan_bruno_sources(ImportHost& host, ImportContext const& cx);
// Also closes the workspace-key prompt.
void scan_yaak_sources(ImportHost& host, ImportContext const& cx);
void scan_insomnia_sources(ImportHost& host, ImportContext const& cx);

// What the finders found, as the scans store it.
void store_postman_findings(ImportHost& host, PostmanScan findings);
void store_bruno_findings(ImportHost& host, BrunoScan findings);
void store_yaak_findings(ImportHost& host, YaakScan findings);
void store_insomnia_findings(ImportHost& host, InsomniaScan findings);

}  // namespace app::import
