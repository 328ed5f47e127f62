/*
 * Maps attribute kinds to OGR field types; a value outside the enumeration ends as a string field,
 * like text.
 */
#include "geofind/gis/OgrFieldType.h"

namespace gis {

OGRFieldType OgrFieldType(FieldKind kind) {
  switch (kind) {
    case FieldKind::kInteger:
    case FieldKind::kBoolean:
      return OFTInteger;
    case FieldKind::kInteger64:
      return OFTInteger64;
    case FieldKind::kReal:
      return OFTReal;
    case FieldKind::kText:
      break;
  }
  return OFTString;
}

}  // namespace gis
