// DataSource and DataLink: the observer chain from a dataset to the
// controls and grids that show it.
#include <algorithm>

#include "platform/db/dataset.h"
#include "platform/db/internal.h"

namespace db {

// Detaching takes this link out of the source's list, so a later Notify can't reach a destroyed
// link. ActiveChanged still runs here, but a derived class's override is no longer reached.
DataLink::~DataLink() { SetDataSource(nullptr); }

void DataLink::SetDataSource(DataSource* source) {
    if (source_ == source) return;
    if (source_) source_->RemoveLink(this);
    source_ = source;
    if (source_) source_->AddLink(this);
    // Told last, when source_ and both lists are already settled, so Active() answers for the new
    // source.
    ActiveChanged();
}

Dataset* DataLink::DataSet() const { return source_ ? source_->DataSet() : nullptr; }

bool DataLink::Active() const {
    Dataset* ds = DataSet();
    // A non-null dataset implies a non-null source_, so the last test needs no check of its own.
    return ds && ds->Active() && source_->Enabled;
}

bool DataLink::Editing() const {
    Dataset* ds = DataSet();
    return ds && (ds->State() == DataSetState::Edit || ds->State() == DataSetState::Insert);
}

// The result is the dataset's state, not whether this call changed it: a ReadOnly link still
// returns true when the dataset is already in Edit or Insert.
bool DataLink::Edit() {
    if (!ReadOnly && source_ && Active()) source_->Edit();
    return Editing();
}

DataSource::~DataSource() {
    // Clearing source_ directly skips RemoveLink and ActiveChanged, so the links aren't told.
    for (DataLink* l : std::vector<DataLink*>(links_)) l->source_ = nullptr;
    links_.clear();
    // With links_ empty, the Active event this raises reaches the On handlers alone.
    SetDataSet(nullptr);
}

void DataSource::SetDataSet(Dataset* dataset) {
    if (dataset_ == dataset) return;
    if (dataset_) {
        auto& v = dataset_->sources_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    dataset_ = dataset;
    if (dataset_) dataset_->sources_.push_back(this);
    Notify(Event::Active);
}

DataSetState DataSource::State() const { return dataset_ ? dataset_->State() : DataSetState::Inactive; }

void DataSource::Edit() {
    // Only Browse moves to editing; a dataset in Insert stays there.
    if (AutoEdit && dataset_ && dataset_->State() == DataSetState::Browse) dataset_->Edit();
}

void DataSource::AddLink(DataLink* link) { links_.push_back(link); }

void DataSource::RemoveLink(DataLink* link) {
    links_.erase(std::remove(links_.begin(), links_.end(), link), links_.end());
    ++removals_;
}

void DataSource::Notify(Event ev, Field* field) {
    // Active passes even when disabled, since Enabled is part of what DataLink::Active() reports.
    if (!Enabled && ev != Event::Active) return;
    // Links may leave while being told (a control freed by a handler): each
    // is told while it is still linked. Searched only once one has left, so
    // a source with many controls tells each without looking at all.
    const internal::Snapshot<DataLink*> links(links_);
    // If removals_ is 5 here and a handler frees a control, RemoveLink makes it 6, and each later
    // link is looked up in links_ before its pointer is used.
    const uint64_t removals = removals_;
    auto alive = [&](DataLink* l) {
        return removals_ == removals || std::find(links_.begin(), links_.end(), l) != links_.end();
    };
    switch (ev) {
        case Event::Active:
            for (DataLink* l : links) if (alive(l)) l->ActiveChanged();
            if (OnStateChange) OnStateChange(*this);
            if (OnDataChange) OnDataChange(*this, nullptr);
            break;
        case Event::State:
            for (DataLink* l : links) if (alive(l)) l->EditingChanged();
            if (OnStateChange) OnStateChange(*this);
            break;
        case Event::DataSet:
            for (DataLink* l : links) if (alive(l)) l->DataSetChanged();
            if (OnDataChange) OnDataChange(*this, nullptr);
            break;
        case Event::Scroll:
            for (DataLink* l : links) if (alive(l)) l->DataSetScrolled();
            if (OnDataChange) OnDataChange(*this, nullptr);
            break;
        case Event::Layout:
            for (DataLink* l : links) if (alive(l)) l->LayoutChanged();
            break;
        case Event::Record:
            for (DataLink* l : links) if (alive(l)) l->RecordChanged(field);
            if (OnDataChange) OnDataChange(*this, field);
            break;
        case Event::Format:
            for (DataLink* l : links) if (alive(l)) l->FieldFormatChanged(field);
            break;
        case Event::UpdateData:
            // Here the handler runs before the links, unlike the other events.
            if (OnUpdateData) OnUpdateData(*this);
            for (DataLink* l : links) if (alive(l)) l->UpdateData();
            break;
    }
}

}  // namespace db
