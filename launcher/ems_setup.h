// The launcher's memory for the shared area: two EMS pages under the name
// HUBDRELM, or a 32 KB DOS block at the top of free memory; and the clean-up
// of EMS handles left by earlier runs.
#pragma once
#include <cstdint>

namespace hub::launcher {

// EMSInit: true with the page frame segment when a usable LIM EMS 4.0
// driver answers (device EMMXXXX0 ready, status, version 4.0, page frame).
bool EmsInit(uint16_t* frameSegment);

// EMSFlush: frees every EMS handle whose name begins "Drelm"; failures go to
// the error report.
void EmsFlush(uint16_t residentSegment);

// EMSAllocate: frees a handle left under HUBDRELM, takes two pages under that
// name and maps them at physical pages 0 and 1. Failures print their message
// with "Please correct and retry." and end the program with exit code 2.
void EmsAllocate(uint16_t residentSegment);

// Allocate32K: a 32 KB DOS block placed at the top of the largest free
// region; its segment. A failure ends the program with the DOS error code.
uint16_t Allocate32K();

}  // namespace hub::launcher
