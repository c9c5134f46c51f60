// The plans page's buy buttons: one payment start at a time, its busy flag
// and its error line. Leaving the client (sign-in, the confirmation page) is
// a full page load; the provider's page opens in a window of its own (in the
// desktop window: in the default browser, and a page it could not get is
// offered on the confirmation page).
import { ref } from 'vue'
import { pageLifetime } from '#core/api'
import { useAuthStore } from '#core/stores/auth'
import { useUserStore } from '#core/stores/user'
import { desktopBridge } from '#core/utils/desktop/bridge'
import { openInDefaultBrowser } from '#core/utils/desktop/opener'
import { startPayment } from '../api/payment'
import {
  INITIATION_FAILED_TEXT, PROFILE_LOADING_TEXT, SIGN_IN_FOR_PLANS, confirmationAddress, paymentPageUrl, rememberUnopenedPage,
} from '../utils/payment'

export interface PaymentNavigation {
  // Whether the page reached a window; a browser's new window is taken as opened.
  openWindow: (url: string) => boolean | Promise<boolean>
  loadPage: (url: string) => void
}

const browserNavigation: PaymentNavigation = {
  openWindow: async (url) => {
    if (!desktopBridge()) {
      window.open(url, '_blank', 'noopener')
      return true
    }
    try {
      await openInDefaultBrowser(url)
      return true
    } catch (reason) {
      console.error('Страница оплаты не открылась в браузере:', reason)
      return false
    }
  },
  loadPage: (url) => { window.location.assign(url) },
}

export function usePaymentInitiation(navigation: PaymentNavigation = browserNavigation) {
  const busy = ref(false)
  const error = ref('')
  // A start that answers after the player left opens nothing.
  const page = pageLifetime()

  async function initiatePayment(amount: number, subscriptionId: number): Promise<void> {
    error.value = ''
    if (!useAuthStore().signedIn) {
      navigation.loadPage(SIGN_IN_FOR_PLANS)
      return
    }
    // The layout fills the record after its own check; until then there is no one to bill.
    const userId = useUserStore().user.user_id
    if (userId === undefined || userId === null || userId === '') {
      error.value = PROFILE_LOADING_TEXT
      return
    }
    busy.value = true
    try {
      const reply = await page.run(() => startPayment({ user_id: userId, amount, subscription_id: subscriptionId }))
      const pageUrl = reply.ok ? paymentPageUrl(reply.data) : null
      if (!reply.ok || !pageUrl) {
        console.error('Ошибка при инициации платежа:', reply.ok ? 'ответ без адреса платёжной страницы' : reply.message)
        error.value = INITIATION_FAILED_TEXT
        return
      }
      if (await navigation.openWindow(pageUrl) === false) rememberUnopenedPage(reply.data.PaymentId, pageUrl)
      navigation.loadPage(confirmationAddress(reply.data.PaymentId))
    } finally {
      busy.value = false
    }
  }

  return { busy, error, initiatePayment }
}
