#pragma once

// The whole disc model: every list class with its records, the roots and the tables.
#include "model/dense_fill.h"
#include "model/dvd_tables.h"
#include "model/menu_vob_records.h"
#include "model/model_roots.h"
#include "model/navigation_records.h"
#include "model/subpicture_records.h"
#include "model/title_set_records.h"
