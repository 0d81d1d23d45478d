#include "data/demodata.h"

#include "data/datalar.h"
#include "dataset/dataset.h"

namespace demodata {

bool hasData(Tdatalar &data)
{
    return data.TKayitlar->recordCount() > 0 || data.TSiniflar->recordCount() > 0 ||
           data.TOgretmenler->recordCount() > 0;
}

void fill(Tdatalar &, int, unsigned) {}

} // namespace demodata
