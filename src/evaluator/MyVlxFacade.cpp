#include "evaluator/MyVlxFacade.h"
