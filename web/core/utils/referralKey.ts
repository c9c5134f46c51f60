// Where a followed referral link leaves its code for the sign-in: the public
// pages write it, the sign-on reads it.
export const REFERRAL_STORAGE_KEY = 'nrvls_referral'
