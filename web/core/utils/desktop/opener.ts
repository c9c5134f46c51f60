import { invokeDesktop } from './bridge'

// Hands an outside web page to the default browser; rejects with the shell's
// reason when the browser did not get it.
export async function openInDefaultBrowser(url: string): Promise<void> {
  await invokeDesktop('plugin:opener|open_url', { url })
}
