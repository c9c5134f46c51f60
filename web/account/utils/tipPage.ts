// The donation page at the tip service: a deployment setting.
import { runtimeSetting } from '#core/utils/configs'

export const tipPageUrl = (): string => runtimeSetting('tipPageUrl')
