// The supplier documents the demo keeps: the NF-e of each imported entry
// note, and the NF-e and CT-e the receipt queue holds in full. The demo's
// keys and dates follow the day the store is made, so the documents are
// made then: an imported note's NF-e is built from the note's own rows
// (its supplier, key, items, taxes and instalments), a queued document is
// brought to its queue row (key and issue moment), and each is signed with
// a certificate of its issuer made for the demo.
#pragma once

namespace db {
class Connection;
}

namespace server {

void MakeDemoSupplierDocuments(db::Connection& conn);

}  // namespace server
