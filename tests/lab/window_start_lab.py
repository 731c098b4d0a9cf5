"""Start-up of the real program on a PC without a network: a namespace whose only
interface is loopback. The window says so at once, and IP Find refuses to broadcast."""

import window_lab as lab

NO_NETWORK = "No Search IP Find"
NO_LOCAL_ADDRESS = "네트워크 설정을 확인 하십시요. 설치된 PC에 IP가 할당되지 않았습니다."


class LoopbackOnlyPc:
    """A namespace with nothing but its loopback interface up."""

    def __init__(self):
        self.namespace = "ardvix-lo-" + lab.unique_suffix()

    def up(self):
        lab.add_namespace(self.namespace)
        return self

    def down(self):
        lab.delete_namespace(self.namespace)


class StartUpTest(lab.WindowLabCase):

    def test_pc_with_loopback_only_says_it_has_no_network(self):
        pc = LoopbackOnlyPc()
        self.resources.callback(pc.down)
        pc.up()
        window = self.start_window(pc.namespace, ready=False)

        self.assertEqual(window.wait_message(timeout=30), NO_NETWORK)
        window.wait_ready()
        window.assert_no_message()

        window.press("IP Find")
        self.assertEqual(window.wait_message(), NO_LOCAL_ADDRESS)
        self.assertEqual(window.row_count(), 0)
        self.assertTrue(window.state("IP Find", "push button")["enabled"])


if __name__ == "__main__":
    lab.main()
