/*
 * Holds the geometry generation and the installed target routine in process-wide atomics, so both
 * are read and changed without a mutex; the routine is null until installed.
 */
#include <atomic>

#include "host/gdi/window_dc.h"

namespace host {
namespace {
std::atomic<uint64_t> generation{1};
std::atomic<WindowTargetProc> targetProc{nullptr};
}  // namespace

uint64_t WindowGeometryGeneration() { return generation.load(std::memory_order_acquire); }
void BumpWindowGeometryGeneration() { generation.fetch_add(1, std::memory_order_acq_rel); }
void SetWindowTargetProc(WindowTargetProc proc) { targetProc.store(proc); }
WindowTargetProc GetWindowTargetProc() { return targetProc.load(); }

}  // namespace host
