# The Homebrew formula of skimbler and voidsnip (macOS and Linux), built from the release
# tarball (cmake --build BUILD --target dist). macOS's own curses has no tiparm, so the
# programs link Homebrew's ncurses, found through its pkg-config file.
# packaging/update-checksums refreshes url and sha256.
class Skimbler < Formula
  desc "DOS-style file-list picker, and an eraser of empty files"
  homepage "https://example.org/skimbler"
  url "https://example.org/skimbler/releases/skimbler-1.0.0.tar.gz"
  sha256 "f585819e275abac3c432b059ac40699e65f9deddba2ab6fca149b3f739fb7141"
  license "MIT"

  depends_on "cmake" => :build
  depends_on "pkgconf" => :build
  depends_on "ncurses"

  def install
    ENV.prepend_path "PKG_CONFIG_PATH", Formula["ncurses"].opt_lib/"pkgconfig"
    system "cmake", "-S", ".", "-B", "build", "-DSKIMBLER_TESTS=OFF", *std_cmake_args
    system "cmake", "--build", "build"
    system "cmake", "--install", "build"
  end

  def caveats
    <<~EOS
      For the Ctrl-T key binding, add to ~/.bashrc (or the zsh or fish file to its own):
        source #{opt_pkgshare}/shell/key-bindings.bash
    EOS
  end

  test do
    assert_equal "skimbler #{version}", shell_output("#{bin}/skimbler --version").strip
    assert_equal "voidsnip #{version}", shell_output("#{bin}/voidsnip --version").strip
    (testpath/"empty").write ""
    (testpath/"full").write "data"
    system bin/"voidsnip", testpath/"empty"
    system bin/"voidsnip", testpath/"full"
    refute_path_exists testpath/"empty"
    assert_equal "data", (testpath/"full").read
  end
end
