#pragma once
// An OGR feature's field as an attribute of a test object: integers,
// reals, lists joined by commas as a SENC stores them, the rest as text.
#include "vector/S57Obj.h"

#include <ogr_api.h>

#include <string>

inline void AddOgrAttribute(S57Obj& obj, OGRFeatureH f, int i, const std::string& name)
{
    switch (OGR_Fld_GetType(OGR_F_GetFieldDefnRef(f, i))) {
    case OFTInteger: obj.AddAttribute(name, _S57attVal::Integer(OGR_F_GetFieldAsInteger(f, i))); break;
    case OFTReal: obj.AddAttribute(name, _S57attVal::Real(OGR_F_GetFieldAsDouble(f, i))); break;
    case OFTStringList: {
        std::string joined;
        for (char** item = OGR_F_GetFieldAsStringList(f, i); item && *item; ++item)
            joined += (joined.empty() ? "" : ",") + std::string(*item);
        obj.AddAttribute(name, _S57attVal::String(joined));
        break;
    }
    default: obj.AddAttribute(name, _S57attVal::String(OGR_F_GetFieldAsString(f, i))); break;
    }
}
