/* The records as a C host compiles them: sizes and offsets pinned. */
#include <stddef.h>

#include "hvcalendar/hvcalendar.h"

#define PIN(type, field, offset) _Static_assert(offsetof(type, field) == (offset), #type "." #field)
#define SIZE(type, size) _Static_assert(sizeof(type) == (size), "sizeof " #type)

#include "layout_pins.h"
