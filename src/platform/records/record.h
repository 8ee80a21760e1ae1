// Everything a record module needs to declare a typed record once and read
// it from JSON text, a JSON value, YAML text and a YAML value: the table, the
// field builder, the readers of every path and the entry points.
#pragma once

#include "platform/records/field.h"
#include "platform/records/messages.h"
#include "platform/records/read.h"
#include "platform/records/table.h"
#include "platform/records/yaml_reader.h"
