#ifndef VTNETCFG_DESIRED_ADAPTER_STATES_H
#define VTNETCFG_DESIRED_ADAPTER_STATES_H

#include <cstddef>
#include <cstdint>

#include "desired/desired_file.h"
#include "desired/desired_set.h"
#include "registry/driver_layout.h"
#include "registry/registry_access.h"
#include "snapshot/change_plan.h"
#include "snapshot/stored_values.h"

// Why an adapter's set may not be written.
enum class Refusal : unsigned char {
    None,
    // The request's own values, with the defaults for those it leaves out,
    // fail a check: it is wrong whatever an adapter holds.
    OfRequest,
    // What the adapter holds stands in the way of a set that would change
    // it: a value the set fails a check with, or one it cannot read exactly.
    ByStored,
};

// One adapter that a desired state names: what is asked of it, its key,
// open for the run, its values as stored, the set wanted and the writes that
// set takes.
struct AdapterState {
    char cAdapter = '\0';
    ValueRequest request;
    bool bOptional = false;  // named by "*" alone: left out when its key is not there
    RegPath acRegPath = {};
    RegKey hKey = NO_KEY;
    StoredParameters stored;
    DesiredSet desired;
    Refusal refusal = Refusal::None;
    // For a set refused ByStored, the writes it would take once the request
    // names the value in the way; none for one refused OfRequest.
    ChangePlan plan = {};
    ApplyOutcome outcome = {};  // of the writes, once applied
};

// The adapters of one desired state, in the order given.
struct AdapterStates {
    std::size_t nAdapters = 0;
    AdapterState adapters[DESIRED_ADAPTER_MAX];
};

// Why an adapter's state could not be read: the result code, and for a
// failed read the value's index (PARAMETER_COUNT: the key did not open).
struct ReadFailure {
    uint32_t lCode;
    std::size_t nValue;
};

// What a file's entry n asks: its own values, then, for those it leaves
// out, the values of the entry "*", if the file has one.
ValueRequest EntryRequest(const DesiredFile& file, const ValueRequest* pRequests, std::size_t n);

// The adapters of a file, its entries' requests numbered as its entries, in
// file order: "*" stands, at its place, for each adapter from 1 to 9 that no
// entry names, with the request of "*" alone.
void StartAdapterStates(const DesiredFile& file, const ValueRequest* pRequests, AdapterStates* pStates);

// Opens the adapter's key with the access given and reads its values.
uint32_t ReadAdapterState(RegistryAccess& registry, KeyAccess access, AdapterState* pState, ReadFailure* pFailure);

// Opens each adapter's key with the access given and reads its values; an
// optional adapter whose key is not there is left out of the states. At the
// first failure stops, naming the adapter by *pnFailed. Keys stay open until
// CloseAdapterStates.
uint32_t ReadAdapterStates(RegistryAccess& registry, KeyAccess access, AdapterStates* pStates,
                           std::size_t* pnFailed, ReadFailure* pFailure);

// Each adapter's request applied to what it holds, then its plan. A set
// that fails a check or meets a value it cannot read is refused; but not one
// that would write nothing, since the adapter then holds what is asked.
// Returns the index of the first adapter refused OfRequest, or else of the
// first refused ByStored, or nAdapters.
std::size_t PlanAdapterStates(AdapterStates* pStates);

// The writes of every adapter in turn, only after every set was planned.
// When one fails, that adapter's earlier writes and then every earlier
// adapter's are put back, latest first. Returns the index of the adapter
// whose write failed, or nAdapters.
std::size_t ApplyAdapterStates(RegistryAccess& registry, AdapterStates* pStates);

// How many values the plans write, on how many adapters.
std::size_t PlannedWrites(const AdapterStates& states, std::size_t* pnAdapters);

void CloseAdapterStates(RegistryAccess& registry, AdapterStates* pStates);

#endif
