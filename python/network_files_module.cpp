// kelvane._network_files: the calls that read and write network files, the
// only ones that need HDF5. kelvane.load_network and Network.save (in
// kelvane._kelvane) import this extension on their first call, after checking
// the path, so that the package loads HDF5 only when a file is used.

#include <filesystem>
#include <string>

#include <pybind11/pybind11.h>
#include <pybind11/stl/filesystem.h>

#include "network_file/network_file.h"

namespace py = pybind11;

PYBIND11_MODULE(_network_files, m) {
    m.doc() = "Network files (HDF5) for the kelvane package; use them through kelvane.";
    // The network as kelvane.Network (registered by kelvane._kelvane); a file
    // that is not a whole, consistent network file is a ValueError.
    m.def(
        "_read_network_file",
        [](const std::filesystem::path& path) {
            try {
                return kelvane::LoadNetworkFile(path);
            } catch (const kelvane::NetworkFileError& error) {
                throw py::value_error(error.what());
            }
        },
        py::arg("path"));
    // "" once written, else why the write failed; the file of that name is then as it was.
    m.def(
        "_write_network_file",
        [](const kelvane::SavedNetwork& network, const std::filesystem::path& path) {
            return kelvane::SaveNetworkFile(path, network);
        },
        py::arg("network"), py::arg("path"));
}
