// The component's resource library: its user-visible strings, by number.
// Dictionary files and tables depend on these texts; change none of them.

extern "C" __attribute__((visibility("default"))) const char* vnGetResourceString(int number) {
  switch (number) {
    // Section keywords of the dictionary file, at positions 0, 5, 12, 20.
    case 1: return "WORD PART   CUTWORD CUTPART";
    // Name of a candidate that lies in no region.
    case 2: return "No region";
    // Beginnings of the names of the address-range columns 2 to 5: from and
    // to numbers of the right side, then of the left side.
    case 3: return "RFROM";
    case 4: return "RTO";
    case 5: return "LFROM";
    case 6: return "LTO";
    default: return nullptr;
  }
}
